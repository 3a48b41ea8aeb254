#pragma once
// ConversationListView: the rows a section's conversation list shows. A
// filtered copy of the section's full list (current company, one department,
// unread only; a row must pass every filter that is on), sorted by the
// header's column, with the unread total of the rows shown. The list on
// screen draws from View() row by row and keeps its selection by key across
// rebuilds, since a rebuild may move or drop any row.
//
// Thread rules: UI thread. Nothing here calls the data server.

#include <cstdint>
#include <string>
#include <string_view>

#include "messaging/kovra_conversa.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {

struct ConversationFilters {
    bool CurrentCompany = false;
    bool UnreadOnly = false;
    int16_t Department = 0;  // 0 none, 1 "Pessoal", 2 "Fiscal", 3 "Contábil"

    bool AnyOn() const { return CurrentCompany || UnreadOnly || Department != 0; }
};

class ConversationListView {
  public:
    // The full list and the user must outlive the view.
    ConversationListView(tBlocoRegKovraConversa& fullList, bool archived,
                         const tKovraUsuarioLogado& user);
    ConversationListView(const ConversationListView&) = delete;
    ConversationListView& operator=(const ConversationListView&) = delete;

    bool Archived() const { return archived_; }
    const ConversationFilters& Filters() const { return filters_; }
    void SetCurrentCompanyFilter(bool on) { filters_.CurrentCompany = on; }
    void SetUnreadFilter(bool on) { filters_.UnreadOnly = on; }
    // A department button pressed: that department becomes the filter, or,
    // when it was the filter already, the filter is lifted.
    void PressDepartment(int16_t department);
    bool Passes(const tRegKovraConversa& row) const;

    // The header's sort mode (the conversation blocks' modes); the newest
    // first order of mode 13 is a display matter (DisplayReversed).
    void SetSortMode(int32_t mode);
    int32_t SortMode() const { return sortMode_; }
    bool DisplayReversed() const { return sortMode_ == kSortLastMessage; }

    // Empties the view and fills it again from the full list, sorted; the
    // unread total is recomputed (0 in an archive). Answers the position in
    // display order of the row whose key was selected, or -1 when it is gone.
    int32_t Rebuild(std::string_view selectedKey);

    const tBlocoRegKovraConversa& View() const { return view_; }
    // The block a list on screen binds to (its header sorts it).
    tBlocoRegKovraConversa& ViewBlock() { return view_; }
    int32_t RowCount() const { return view_.Count(); }
    // The row shown at a display position (0 on top); false outside the
    // view, so a list drawing a view that shrank under it reads nothing.
    bool RowAt(int32_t displayRow, tRegKovraConversa& row) const;
    // Display position of the first row with this key, -1 when absent.
    int32_t DisplayRowOfKey(std::string_view key) const;
    int32_t UnreadTotal() const { return unreadTotal_; }

  private:
    int32_t ViewPosition(int32_t displayRow) const;

    tBlocoRegKovraConversa& fullList_;
    bool archived_;
    const tKovraUsuarioLogado& user_;
    ConversationFilters filters_;
    int32_t sortMode_ = kSortLastMessage;
    tBlocoRegKovraConversa view_;
    int32_t unreadTotal_ = 0;
};

}  // namespace kovra
