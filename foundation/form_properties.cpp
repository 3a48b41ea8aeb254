/*
 * Stores and restores window geometry through one tObjRegistro, pointed at each key in turn: set
 * KeyPath, open, transfer the values, close. The window's own key comes first, then one numbered
 * subkey per list view. Save numbers them from 1, and Load counts up from 1 until a key is not
 * found, so both must use the same key names.
 */
#include "foundation/form_properties.h"

#include <charconv>

#include "foundation/obj_registro.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace {

// Not owned: whoever sets the instance keeps it alive and resets the pointer before destroying it.
tObjFormProperties* globalProperties = nullptr;

// Given as the default when a width is read, so getting it back means that the column has no
// stored value. It must stay a number that is never stored as a real width.
constexpr int32_t kNoWidth = -2;

// The stored list-view height: the whole text, blanks aside, must be a
// number; anything else is 0 (not stored).
int32_t HeightFromText(std::string_view text) {
    const std::string trimmed = Trim(text);
    int32_t value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto result = std::from_chars(trimmed.data(), end, value);
    // Success alone is not enough, since from_chars stops at the first character that does not
    // fit: "12px" parses as 12 but does not reach the end, so it gives 0. Empty and overflowing
    // texts give 0 too.
    return result.ec == std::errc() && result.ptr == end ? value : 0;
}

std::string ListViewKey(const std::string& windowKey, int n) {
    return windowKey + "\\ListView" + std::to_string(n);
}

void WriteListView(tObjRegistro& registro, const tRegListViewProp& view) {
    registro.WriteText("Name", view.Name);
    registro.WriteText("FrameName", view.FrameName);
    registro.WriteText("Height", std::to_string(view.Height));
    if (!view.Widths) return;
    for (const tRegColumnWidth& column : *view.Widths)
        registro.WriteInteger("Width" + std::to_string(column.Column), column.ColumnWidth);
}

void ReadListView(tObjRegistro& registro, tMovListaListViewProp& views) {
    const std::string name = registro.ReadText("Name", "");
    const std::string frameName = registro.ReadText("FrameName", "");
    // Without a name the entry cannot be matched to a list view, so it is passed over; Load still
    // goes on to the next number.
    if (name.empty()) return;
    tRegListViewProp& view = views.FindOrAddView(name, frameName);
    const int32_t height = HeightFromText(registro.ReadText("Height", "0"));
    if (height > 0) view.Height = height;
    // Columns are read from 0 without gaps: if Width0 and Width2 exist but Width1 does not, only
    // column 0 is restored.
    for (int32_t column = 0;; ++column) {
        const int32_t width = registro.ReadInteger("Width" + std::to_string(column), kNoWidth);
        if (width == kNoWidth) break;
        view.Widths->AddWidth(column, width);
    }
}

}  // namespace

void tClassFormProperties::Clear() {
    WindowState = kNormal;
    Left = Top = Height = Width = 0;
    ListViews.Clear();
}

// The path ends in a backslash so that a window name can be appended directly.
tObjFormProperties::tObjFormProperties(std::string_view programName)
    : basePath_(std::string(tObjRegistro::kProgramKey) + "\\Forms\\" + Trim(programName) + "\\") {}

bool tObjFormProperties::Save(std::string_view windowName, const tClassFormProperties& properties,
                              bool skipListViews) const {
    // Opened before the first write so that the one Commit at the end covers the window's values
    // and its list views together.
    tObjRegistro::Batch batch;
    const std::string windowKey = basePath_ + std::string(windowName);
    tObjRegistro registro;
    registro.KeyPath = windowKey;
    if (!registro.Open()) return false;
    registro.WriteInteger("WindowState", properties.WindowState);
    registro.WriteInteger("Left", properties.Left);
    registro.WriteInteger("Top", properties.Top);
    registro.WriteInteger("Height", properties.Height);
    registro.WriteInteger("Width", properties.Width);
    registro.Close();
    if (!skipListViews) {
        int n = 0;
        for (const tRegListViewProp& view : properties.ListViews) {
            registro.KeyPath = ListViewKey(windowKey, ++n);
            if (!registro.Open()) continue;
            WriteListView(registro, view);
            registro.Close();
        }
    }
    return batch.Commit();
}

bool tObjFormProperties::Load(std::string_view windowName, tClassFormProperties& properties) const {
    // Cleared before the key is looked up, so a window with nothing stored gets defaults and not
    // the values of an earlier load.
    properties.Clear();
    tObjRegistro::Batch batch;  // one read of the file for every value
    const std::string windowKey = basePath_ + std::string(windowName);
    tObjRegistro registro;
    registro.KeyPath = windowKey;
    if (!registro.OpenExisting()) return false;
    properties.WindowState = static_cast<uint8_t>(registro.ReadInteger("WindowState", 0));
    properties.Left = registro.ReadInteger("Left", 0);
    properties.Top = registro.ReadInteger("Top", 0);
    properties.Height = registro.ReadInteger("Height", 0);
    properties.Width = registro.ReadInteger("Width", 0);
    registro.Close();
    // The number of list views is not stored; the first number without a key ends the loop.
    for (int n = 1;; ++n) {
        registro.KeyPath = ListViewKey(windowKey, n);
        if (!registro.OpenExisting()) break;
        ReadListView(registro, properties.ListViews);
        registro.Close();
    }
    return true;
}

tObjFormProperties* tObjFormProperties::Global() {
    return globalProperties;
}

void tObjFormProperties::SetGlobal(tObjFormProperties* instance) {
    globalProperties = instance;
}

}  // namespace kovra
