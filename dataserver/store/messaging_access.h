// The messaging rules of a server that checks access, for a logged-in
// session, applied to the record-block tables:
// - section tables ("KOVRAMENSCTB", "KOVRANOTIFCTB", "KOVRAANUNCCTB" and
//   their "_ARQ" archives): reads, counts, block reads and events carry only
//   the conversations visible to the user (the workstation's own rule,
//   VisibleToUser); a new conversation only with the user as author, for one
//   of his companies and a department of his (or one without a bit, which
//   only its author sees); changing and deleting by the author, or by a user
//   with right 71 (archiving writes the record back and deletes it);
// - lock tables of the sections: a session deletes only the lock rows it
//   inserted;
// - a conversation's message and reading tables ("KovraConversaID_" + key,
//   and + "HV"): entered only when the conversation is visible in the
//   session's own open section table (or its archive);
// - events raised by a client: only kinds 100 and 5, and on a section table
//   only for a conversation the user may change.
// Reads beyond these answer as for an absent record; writes an error saying
// access was refused.
//
// Thread rules: called under the store's lock.
#pragma once

#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dataserver/store/access_gate.h"
#include "dataserver/store/block_registry.h"
#include "dataserver/store/block_view.h"
#include "messaging/kovra_conversa.h"

namespace kovra::server {

class MessagingAccess : public BlockView {
  public:
    MessagingAccess(const AccessGate& gate, BlockRegistry& registry);

    void CloseSession(int session);

    Verdict MayEnter(int session, std::string_view table, std::string_view clientFile) override;
    Verdict Check(int session, int command, BlockTable& table,
                  const RequestParams& params) override;
    const std::vector<BlockRecord>* Rows(int session, BlockTable& table, bool keyOrder) override;
    bool Sees(int session, BlockTable& table, const BlockRecord& record) override;
    bool SeesEvent(int session, BlockTable& table, const DataEvent& event) override;

    // The conversation of this key is visible to the user in the session's
    // own open section table of its prefix (or that section's archive).
    bool ConversationVisible(int session, const SessionAccess& access, std::string_view key);

  private:
    // The visible rows of one table for one session, kept while the table
    // does not change.
    struct Cached {
        const SessionAccess* Access = nullptr;
        double Stamp = 0;
        std::int32_t Count = -1;
        bool KeyOrder = false;
        std::vector<BlockRecord> Rows;
        std::unordered_set<std::string> Keys;
    };

    // What a table is to these rules, known once per table.
    struct Kind {
        std::string Name;
        std::string ClientFile;
        bool Section = false;
        bool SectionLock = false;
        std::int32_t FileStoreCompany = 0;
    };
    const Kind& KindOf(const BlockTable& table);

    static tRegKovraConversa Conversation(const std::string& data);
    bool Visible(const SessionAccess& access, const std::string& data);
    // The author, or a user with right 71 on a conversation he sees.
    bool MayChange(const SessionAccess& access, const std::string& data);
    bool MayCreate(const SessionAccess& access, const std::string& data);
    Verdict CheckSection(const SessionAccess& access, int command, BlockTable& table,
                         const RequestParams& params);
    Verdict CheckLock(int session, int command, BlockTable& table, const RequestParams& params);

    const AccessGate& gate_;
    BlockRegistry& registry_;
    std::map<std::pair<int, const BlockTable*>, Cached> cache_;
    std::map<const BlockTable*, Kind> kinds_;
};

}  // namespace kovra::server
