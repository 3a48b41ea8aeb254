#include "messaging/section_loader.h"

#include <vector>

#include "dataclient/tcd.h"
#include "foundation/date_time.h"
#include "foundation/progress_indicator.h"
#include "messaging/section_counts.h"

namespace kovra {

SectionLoader::SectionLoader(tBlocoRegKovraConversas& sections, tKovraSecaoConversas& section,
                             bool archived, const tKovraUsuarioLogado& user)
    : sections_(sections), section_(section), archived_(archived) {
    user_.CopyFrom(&user);
}

void SectionLoader::Load(ProgressIndicator* progress) {
    if (archived_) return;
    tBlocoRegKovraConversa& list = FullList();
    if (progress != nullptr) {
        progress->Reset();
        progress->SetMaximum(list.Count());
    }
    list.DropInvisible(user_);
    // Every row's counts come from its own tables; the rows' requests travel
    // together as far as the client lets them, and the rows are put back
    // once all are counted.
    std::vector<tRegKovraConversa> rows;
    rows.reserve(static_cast<size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i)
        rows.push_back(list.Entry(i));
    size_t stepped = 0;
    ReadAllCounts(rows, list.FileName, section_.Shared, user_.User.Key, list.Client(),
                  [&](size_t done) {
                      if (progress == nullptr) return;
                      for (; stepped < done; ++stepped)
                          progress->Step();
                  });
    for (int32_t i = 0; i < list.Count(); ++i)
        list.Put(i, rows[static_cast<size_t>(i)]);
    // Counts move the rows' order keys; put the block back in its order.
    list.Sort();
}

bool SectionLoader::CountSeen(tRegKovraConversa& row) {
    tBlocoRegKovraConversa& list = FullList();
    return CountSeenMessages(row, list.FileName, section_.Shared, user_.User.Key, &list.Client());
}

bool SectionLoader::Refresh() {
    tBlocoRegKovraConversa& list = FullList();
    if (archived_ || list.EntryNumber() <= 0 || list.Client().Busy()) return false;
    pending_.AgeEvents(kEventAgeLimit, true);
    list.SetSortMode(kSortKey);
    list.FetchEvents(pending_);
    bool updated = false;
    for (int32_t i = 0; i < pending_.Count();) {
        const Outcome outcome = Apply(i);
        if (outcome == Outcome::kStays) {
            ++i;
            continue;
        }
        updated = updated || outcome == Outcome::kChanged;
        pending_.Delete(i);
    }
    return updated;
}

SectionLoader::Outcome SectionLoader::Apply(int32_t i) {
    const tRegEventoDadosComp event = *pending_.Event(i);
    const std::string key = pending_.EventKey(i);
    switch (event.Kind) {
        case kEventAdded:
            return ApplyRecord(event, true);
        case kEventChanged:
            return ApplyRecord(event, false);
        case kEventDeleted:
            return ApplyDeletion(key);
        case kEventMessages:
        case kEventReadings:
            return ApplyCounts(event, key);
        default:
            // Kinds this list does not know change nothing here.
            return Outcome::kApplied;
    }
}

SectionLoader::Outcome SectionLoader::ApplyRecord(const tRegEventoDadosComp& event,
                                                  bool mayInsert) {
    tBlocoRegKovraConversa& list = FullList();
    tRegKovraConversa fresh;
    fresh.Handle = event.Handle;
    if (!list.ReadConversation(fresh)) return Outcome::kStays;
    const int32_t at = list.FindConversation(fresh.Key);
    if (at < 0) {
        if (!mayInsert || !VisibleToUser(fresh, user_)) return Outcome::kApplied;
        list.AddEntry(fresh);
        return Outcome::kChanged;
    }
    const tRegKovraConversa row = list.Entry(at);
    fresh.SeenCount = row.SeenCount;
    fresh.Shade = row.Shade;
    list.Put(at, fresh);
    return Outcome::kChanged;
}

SectionLoader::Outcome SectionLoader::ApplyDeletion(const std::string& key) {
    tBlocoRegKovraConversa& list = FullList();
    const int32_t at = list.FindConversation(key);
    if (at < 0) return Outcome::kStays;
    list.RemoveLocal(at);
    return Outcome::kChanged;
}

SectionLoader::Outcome SectionLoader::ApplyCounts(const tRegEventoDadosComp& event,
                                                  const std::string& key) {
    tBlocoRegKovraConversa& list = FullList();
    const int32_t at = list.FindConversation(key);
    if (at < 0) return Outcome::kStays;
    tRegKovraConversa row = list.Entry(at);
    const int32_t messages = row.MessageCount;
    const int32_t seen = row.SeenCount;
    bool recount = event.Kind == kEventReadings || section_.Shared;
    if (event.Kind == kEventMessages) {
        tRegDadosCompartilhados child;
        // Unanswered, the event stays to be tried on a later refresh.
        if (!list.ChildInfo(row.Handle, child)) return Outcome::kStays;
        if (child.ChildCount != row.MessageCount) {
            row.MessageCount = child.ChildCount;
            recount = true;
        }
    }
    const bool posted = row.MessageCount > messages;
    if (recount && !CountSeen(row)) return Outcome::kStays;
    if (row.MessageCount == messages && row.SeenCount == seen) return Outcome::kApplied;
    row.LastMessage = NowDateTime();
    list.Put(at, row);
    if (posted && OnMessagesPosted) OnMessagesPosted(row);
    return Outcome::kChanged;
}

int32_t SectionLoader::ReportUnread() {
    return ReportUnread(FullList().TotalUnread());
}

int32_t SectionLoader::ReportUnread(int32_t shownTotal) {
    if (archived_) return 0;
    sections_.SetUnread(section_.TableName, shownTotal);
    return shownTotal;
}

}  // namespace kovra
