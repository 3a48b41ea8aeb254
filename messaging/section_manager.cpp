#include "messaging/section_manager.h"

namespace kovra {

SectionManager::SectionManager(tBlocoRegKovraConversas& sections, tKovraSecaoConversas& section,
                               bool archived, bool noNew, const tKovraUsuarioLogado& user)
    : loader_(sections, section, archived, user),
      section_(section),
      noNew_(noNew),
      view_(loader_.FullList(), archived, loader_.User()) {}

void SectionManager::Load(ProgressIndicator* progress) {
    loader_.Load(progress);
    loaded_ = true;
    Rebuild();
}

bool SectionManager::Refresh() {
    if (!loaded_ || !loader_.Refresh()) return false;
    return Rebuild();
}

bool SectionManager::Rebuild() {
    if (rebuilding_) return false;
    rebuilding_ = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{rebuilding_};
    if (view_.Rebuild(selectedKey_) < 0) selectedKey_.clear();
    if (OnViewRebuilt) OnViewRebuilt();
    if (!Archived()) {
        const int32_t total = loader_.ReportUnread(view_.UnreadTotal());
        if (OnUnreadChanged) OnUnreadChanged(total);
    }
    return true;
}

bool SectionManager::FiltersChanged() {
    return loaded_ && Rebuild();
}

void SectionManager::SetCurrentCompanyFilter(bool on) {
    if (!loaded_) return;
    view_.SetCurrentCompanyFilter(on);
    FiltersChanged();
}

void SectionManager::SetUnreadFilter(bool on) {
    if (!loaded_ || Archived()) return;
    view_.SetUnreadFilter(on);
    FiltersChanged();
}

void SectionManager::PressDepartment(int16_t department) {
    if (!loaded_) return;
    view_.PressDepartment(department);
    FiltersChanged();
}

void SectionManager::SetSortMode(int32_t mode) {
    view_.SetSortMode(mode);
}

bool SectionManager::SelectedConversation(tRegKovraConversa& row) const {
    const int32_t at = SelectedRow();
    return at >= 0 && view_.RowAt(at, row);
}

ConversationToolbar SectionManager::Toolbar() const {
    tRegKovraConversa row;
    const bool selected = SelectedConversation(row);
    return ToolbarFor(Archived(), NoNew(), User(), selected ? &row : nullptr);
}

}  // namespace kovra
