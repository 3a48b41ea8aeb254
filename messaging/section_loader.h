#pragma once
// SectionLoader: what the sections window does with one section's full list
// of conversations, without the window: the first load (conversations the
// user may not see are dropped from the loaded block, never from the server,
// and every other row gets its message and seen counts from its own tables)
// and the refresh of every timer tick, which applies the data events of the
// section table (1 added, 2 changed, 3 deleted, 5 messages posted, 100
// readings changed). Events that cannot be applied yet are tried on the tick
// that fetched them and on four more.
//
// Thread rules: UI thread.

#include <cstdint>
#include <functional>
#include <string>

#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_usuario_logado.h"
#include "protocol/data_events.h"

namespace kovra {

class ProgressIndicator;

class SectionLoader {
  public:
    static constexpr int16_t kEventAdded = 1;
    static constexpr int16_t kEventChanged = 2;
    static constexpr int16_t kEventDeleted = 3;
    static constexpr int16_t kEventMessages = 5;
    static constexpr int16_t kEventReadings = 100;
    static constexpr int32_t kEventAgeLimit = 4;

    // The section's table (active or archive) must be open and loaded.
    SectionLoader(tBlocoRegKovraConversas& sections, tKovraSecaoConversas& section, bool archived,
                  const tKovraUsuarioLogado& user);
    SectionLoader(const SectionLoader&) = delete;
    SectionLoader& operator=(const SectionLoader&) = delete;

    tBlocoRegKovraConversa& FullList() const { return section_.Table(archived_); }
    const tKovraUsuarioLogado& User() const { return user_; }
    bool Archived() const { return archived_; }
    const tBlocoRegEventoDadosComp& PendingEvents() const { return pending_; }

    // The first load: an archive is shown as loaded; an active list drops
    // what the user may not see and counts messages and readings per row.
    void Load(ProgressIndicator* progress = nullptr);
    // One refresh: ages the pending events, fetches the new ones and applies
    // what it can. Answers whether the list changed. While another request
    // waits (a refresh from an event handled during that wait), it does
    // nothing: the events keep their age for the next one.
    bool Refresh();
    // The full list's unread total, stored in the sections object (which
    // updates the icon's number); 0 and nothing stored for an archive.
    int32_t ReportUnread();
    // The same with the total of the rows shown (a filtered list reports
    // what it shows).
    int32_t ReportUnread(int32_t shownTotal);

    // A refresh found more messages in a listed conversation (the row as
    // it is now).
    std::function<void(const tRegKovraConversa& row)> OnMessagesPosted;

  private:
    // kStays: not applicable yet, the event stays pending.
    enum class Outcome { kStays, kApplied, kChanged };
    Outcome Apply(int32_t event);
    Outcome ApplyRecord(const tRegEventoDadosComp& event, bool mayInsert);
    Outcome ApplyDeletion(const std::string& key);
    Outcome ApplyCounts(const tRegEventoDadosComp& event, const std::string& key);
    bool CountSeen(tRegKovraConversa& row);

    tBlocoRegKovraConversas& sections_;
    tKovraSecaoConversas& section_;
    bool archived_;
    tKovraUsuarioLogado user_;
    tBlocoRegEventoDadosComp pending_;
};

}  // namespace kovra
