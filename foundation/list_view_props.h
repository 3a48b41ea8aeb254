#pragma once

// tMovListaListViewProp: the stored geometry of a window's list views, one
// record per list view, found by the list view's name and the path of its
// owner: the window's name, then the names of the frames that hold it, joined
// by "," ("W,F" for a list view in frame F of window W). Names and paths are
// kept trimmed and upper-cased.
//
// The walk over a window's widgets happens in the windows' kit; here a window
// is the list of its list views in walk order (ListViewState).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/column_widths.h"
#include "foundation/mov_lista.h"

namespace kovra {

// One list view of a window, as the walk over its widgets finds it.
struct ListViewState {
    std::string Name;
    std::string FramePath;
    // Aligned to the top or the bottom of its parent: then its height is the
    // user's to choose, and is remembered.
    bool AlignedTopOrBottom = false;
    int32_t Height = 0;
    std::vector<int32_t> ColumnWidths;
};

struct tRegListViewProp {
    std::string Name;
    std::string FrameName;
    int32_t Height = 0;  // 0: not stored
    // Shared by the copies that Get hands out; the list's record owns it.
    std::shared_ptr<tMovListaColumnsWidth> Widths;
};

class tMovListaListViewProp : public tMovLista<tRegListViewProp> {
  public:
    ~tMovListaListViewProp() override { Clear(); }

    // Both texts trimmed and upper-cased, then compared exactly.
    tRegListViewProp* FindView(std::string_view name, std::string_view framePath) const;
    tRegListViewProp& FindOrAddView(std::string_view name, std::string_view framePath);

    // Clears the list and takes every list view of the window: its column
    // widths, and its height when it is aligned to the top or the bottom.
    void CollectViews(const std::vector<ListViewState>& views);
    // Gives every list view of the window whose upper-cased name and path
    // match a record that record's widths, and its height when stored.
    void ApplyViews(std::vector<ListViewState>& views) const;

    void OnAdded(tRegListViewProp& record) override;
    void OnRemoving(tRegListViewProp& record) override;
};

}  // namespace kovra
