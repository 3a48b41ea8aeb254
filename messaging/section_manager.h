#pragma once
// SectionManager: one section's list as the sections windows hold it, without
// the widgets. It joins the section loader (first load, data events) and the
// filtered view: the view is rebuilt after the first load, after a refresh
// that changed the full list and after a filter changed, keeping the selected
// row by its key; every rebuild of an active list reports the view's unread
// total (the icon's number and the section button's caption).
//
// The filters react only after the first load. The lock serialises the view
// operations: a rebuild asked from inside another view operation (a call
// into the data server that lets a timer run) is refused, never nested.
//
// Thread rules: UI thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "messaging/conversation_list_view.h"
#include "messaging/conversation_toolbar.h"
#include "messaging/section_loader.h"

namespace kovra {

class ProgressIndicator;

class SectionManager {
  public:
    // noNew: no conversation may be started in this list (implied by an
    // archive). The section's table must be open and loaded.
    SectionManager(tBlocoRegKovraConversas& sections, tKovraSecaoConversas& section, bool archived,
                   bool noNew, const tKovraUsuarioLogado& user);
    SectionManager(const SectionManager&) = delete;
    SectionManager& operator=(const SectionManager&) = delete;

    tKovraSecaoConversas& Section() const { return section_; }
    bool Archived() const { return loader_.Archived(); }
    bool NoNew() const { return noNew_ || Archived(); }
    const tKovraUsuarioLogado& User() const { return loader_.User(); }
    SectionLoader& Loader() { return loader_; }
    tBlocoRegKovraConversa& FullList() const { return loader_.FullList(); }
    ConversationListView& View() { return view_; }
    const ConversationListView& View() const { return view_; }
    bool Loaded() const { return loaded_; }

    void Load(ProgressIndicator* progress = nullptr);
    // One refresh tick of this list: answers whether the view was rebuilt.
    bool Refresh();
    // Rebuilds the view now; false when another view operation is running.
    bool Rebuild();

    // Filters: ignored until the first load ended.
    void SetCurrentCompanyFilter(bool on);
    void SetUnreadFilter(bool on);
    void PressDepartment(int16_t department);
    void SetSortMode(int32_t mode);

    // The selection, by key ("" for none).
    void Select(std::string_view key) { selectedKey_ = key; }
    const std::string& SelectedKey() const { return selectedKey_; }
    // Display row of the selected key in the view, -1 when none.
    int32_t SelectedRow() const { return view_.DisplayRowOfKey(selectedKey_); }
    // The selected row as the view holds it; false when none.
    bool SelectedConversation(tRegKovraConversa& row) const;
    ConversationToolbar Toolbar() const;

    // After every rebuild (the list redraws) and after every report of the
    // unread total (0 is reported too).
    std::function<void()> OnViewRebuilt;
    std::function<void(int32_t total)> OnUnreadChanged;

  private:
    bool FiltersChanged();

    SectionLoader loader_;
    tKovraSecaoConversas& section_;
    bool noNew_;
    ConversationListView view_;
    std::string selectedKey_;
    bool loaded_ = false;
    bool rebuilding_ = false;
};

}  // namespace kovra
