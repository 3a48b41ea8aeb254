/*
 * Remembers the column widths and heights of a window's list views and puts them back later.
 * CollectViews rebuilds the records from the window, and ApplyViews writes them onto views that
 * match by name and path. Both sides of a match go through StoredName, so case and outer blanks do
 * not matter. The add and remove hooks manage each record's width table.
 */
#include "foundation/list_view_props.h"

#include "foundation/text_rules.h"

namespace kovra {

namespace {

std::string StoredName(std::string_view text) {
    return UpperText(Trim(text));
}

}  // namespace

tRegListViewProp* tMovListaListViewProp::FindView(std::string_view name,
                                                  std::string_view framePath) const {
    const std::string wantedName = StoredName(name);
    const std::string wantedPath = StoredName(framePath);
    for (tRegListViewProp& record : *this) {
        if (record.Name == wantedName && record.FrameName == wantedPath) return &record;
    }
    return nullptr;
}

tRegListViewProp& tMovListaListViewProp::FindOrAddView(std::string_view name,
                                                       std::string_view framePath) {
    if (tRegListViewProp* found = FindView(name, framePath)) return *found;
    tRegListViewProp record;
    record.Name = StoredName(name);
    record.FrameName = StoredName(framePath);
    // AddCopy fires OnAdded, which creates Widths, so callers may dereference it at once.
    return *AddCopy(record);
}

void tMovListaListViewProp::CollectViews(const std::vector<ListViewState>& views) {
    Clear();
    for (const ListViewState& view : views) {
        // Two views with the same name and path share one record, which is filled again by the
        // second.
        tRegListViewProp& record = FindOrAddView(view.Name, view.FramePath);
        record.Widths->CollectWidths(view.ColumnWidths);
        // Otherwise a new record keeps Height 0, which ApplyViews takes as "leave the view's
        // height alone".
        if (view.AlignedTopOrBottom) record.Height = view.Height;
    }
}

void tMovListaListViewProp::ApplyViews(std::vector<ListViewState>& views) const {
    for (const tRegListViewProp& record : *this) {
        for (ListViewState& view : views) {
            if (StoredName(view.FramePath) != record.FrameName ||
                StoredName(view.Name) != record.Name) {
                continue;
            }
            record.Widths->ApplyWidths(view.ColumnWidths);
            if (record.Height > 0) view.Height = record.Height;
        }
    }
}

void tMovListaListViewProp::OnAdded(tRegListViewProp& record) {
    // The test keeps widths already held when the hook fires again, as it does for every record
    // after a sort.
    if (!record.Widths) record.Widths = std::make_shared<tMovListaColumnsWidth>();
}

void tMovListaListViewProp::OnRemoving(tRegListViewProp& record) {
    record.Name.clear();
    record.FrameName.clear();
    // Drops only this list's share; a copy obtained through Get keeps the width table alive.
    record.Widths.reset();
}

}  // namespace kovra
