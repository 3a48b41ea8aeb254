#include "messaging/sections_refresh.h"

#include "messaging/section_manager.h"

namespace kovra {

bool SectionsRefresh::Run() {
    if (running_ || ending_) return false;
    if (OnStopTimer) OnStopTimer();
    running_ = true;
    struct End {
        SectionsRefresh& refresh;
        ~End() {
            refresh.running_ = false;
            if (refresh.OnStartTimer && !refresh.ending_) refresh.OnStartTimer();
        }
    } end{*this};
    for (SectionManager* manager : managers_) {
        if (manager->Archived() || manager->FullList().EntryNumber() <= 0) continue;
        if (OnRefreshOpenConversation) OnRefreshOpenConversation(*manager);
        manager->Refresh();
    }
    return true;
}

}  // namespace kovra
