/*
 * Builds the filtered, sorted copy of a full conversation list and translates between its stored
 * order and the order on screen. Filter and sort setters only record the choice; Rebuild applies
 * the filters and refills the view. Rows are stored in ascending key order, and newest first is
 * obtained by mirroring positions, so display rows must go through ViewPosition.
 */
#include "messaging/conversation_list_view.h"

#include <algorithm>
#include <vector>

namespace {
// The length of the sort keys the data blocks compare.
constexpr std::size_t kSortKeyLength = 255;
}  // namespace

namespace kovra {

ConversationListView::ConversationListView(tBlocoRegKovraConversa& fullList, bool archived,
                                           const tKovraUsuarioLogado& user)
    : fullList_(fullList),
      archived_(archived),
      user_(user),
      view_(fullList.TableName(), fullList.KeyPrefix(), fullList.FileName, &fullList.Client()) {
    // The view's own mode has to match sortMode_, which Rebuild and DisplayReversed use.
    view_.SetSortMode(sortMode_);
}

void ConversationListView::PressDepartment(int16_t department) {
    // With 2 active, pressing 2 gives 0 and pressing 3 gives 3.
    filters_.Department = filters_.Department == department ? 0 : department;
}

bool ConversationListView::Passes(const tRegKovraConversa& row) const {
    // The current company is read at each call, so a change of company shows only after the next
    // Rebuild.
    if (filters_.CurrentCompany && row.Company.Code != user_.CurrentCompany.Code) return false;
    if (filters_.Department != 0 && row.Department != filters_.Department) return false;
    if (filters_.UnreadOnly && row.Unread() <= 0) return false;
    return true;
}

void ConversationListView::SetSortMode(int32_t mode) {
    sortMode_ = mode;
    view_.SetSortMode(mode);
}

int32_t ConversationListView::Rebuild(std::string_view selectedKey) {
    // Copied first, since the caller's key may point into storage that refilling the view changes.
    const std::string remembered(selectedKey);
    // Each row's sort key is built once; the rows go into the view in their
    // order, so the view needs no sorting of its own.
    struct Shown {
        std::string Key;
        int32_t At;
    };
    std::vector<Shown> shown;
    shown.reserve(static_cast<std::size_t>(fullList_.Count()));
    const bool filtering = filters_.AnyOn();
    for (int32_t i = 0; i < fullList_.Count(); ++i) {
        const tRegKovraConversa row = tBlocoRegKovraConversa::FromRecord(fullList_.At(i));
        if (filtering && !Passes(row)) continue;
        std::string key =
            sortMode_ == kSortKey || sortMode_ <= 0 ? row.Key : ConversationSortKey(row, sortMode_);
        // Keys equal in their first 255 bytes count as ties; the stable sort then keeps them in
        // the full list's order.
        if (key.size() > kSortKeyLength) key.resize(kSortKeyLength);
        shown.push_back({std::move(key), i});
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Shown& a, const Shown& b) { return a.Key < b.Key; });
    view_.Clear();
    for (const Shown& row : shown)
        view_.Append(fullList_.At(row.At));
    // Must follow the appends, as it totals the rows now in the view.
    unreadTotal_ = archived_ ? 0 : view_.TotalUnread();
    view_.RecomputeShade();
    return remembered.empty() ? -1 : DisplayRowOfKey(remembered);
}

int32_t ConversationListView::ViewPosition(int32_t displayRow) const {
    if (displayRow < 0 || displayRow >= view_.Count()) return -1;
    // With 5 rows reversed, display row 0 is view position 4, and row 4 is position 0.
    return DisplayReversed() ? view_.Count() - 1 - displayRow : displayRow;
}

bool ConversationListView::RowAt(int32_t displayRow, tRegKovraConversa& row) const {
    const int32_t at = ViewPosition(displayRow);
    if (at < 0) return false;
    row = tBlocoRegKovraConversa::FromRecord(view_.At(at));
    return true;
}

int32_t ConversationListView::DisplayRowOfKey(std::string_view key) const {
    for (int32_t i = 0; i < view_.Count(); ++i) {
        if (tBlocoRegKovraConversa::FromRecord(view_.At(i)).Key == key) {
            // The same mirroring as ViewPosition, in the other direction.
            return DisplayReversed() ? view_.Count() - 1 - i : i;
        }
    }
    return -1;
}

}  // namespace kovra
