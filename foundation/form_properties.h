#pragma once

// Window geometry between runs: tObjFormProperties keeps each window's state,
// position, size and list views under the key
// "\Software\Norvane\Forms\<program>\<window>" of the settings store
// (tObjRegistro):
//
//   <window>             WindowState, Left, Top, Height, Width (integers)
//   <window>\ListView<n> Name, FrameName (texts), Height (a text holding a
//                        decimal integer), Width0, Width1, ... (integers)
//
// Positions and sizes are the windows' logical pixels. The windows' kit walks
// the widgets (uikit/form_geometry.h); this class holds the records and the
// read and write rules. Saving writes the settings file once. No operation
// raises: what cannot be read keeps its default, what cannot be written is
// skipped.
//
// Thread rules: the windows' thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/list_view_props.h"

namespace kovra {

// The geometry of one window.
struct tClassFormProperties {
    static constexpr uint8_t kNormal = 0;
    static constexpr uint8_t kMinimized = 1;
    static constexpr uint8_t kMaximized = 2;

    uint8_t WindowState = kNormal;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Height = 0;  // 0: not stored
    int32_t Width = 0;   // 0: not stored
    tMovListaListViewProp ListViews;

    void Clear();
};

class tObjFormProperties {
  public:
    // BasePath: the program's key + "\Forms\" + the trimmed program name + "\".
    explicit tObjFormProperties(std::string_view programName);
    tObjFormProperties(const tObjFormProperties&) = delete;
    tObjFormProperties& operator=(const tObjFormProperties&) = delete;

    const std::string& BasePath() const { return basePath_; }

    // Writes the geometry of the window of that name, its list views unless
    // skipped, in one replacement of the settings file. List-view keys beyond
    // the current number of list views stay. False when it was not stored.
    bool Save(std::string_view windowName, const tClassFormProperties& properties,
              bool skipListViews) const;
    // Empties properties and reads what is stored for the window; false
    // (nothing read) when its key does not exist.
    bool Load(std::string_view windowName, tClassFormProperties& properties) const;

    // The program's shared instance (none until the program creates one).
    static tObjFormProperties* Global();
    static void SetGlobal(tObjFormProperties* instance);

  private:
    std::string basePath_;
};

}  // namespace kovra
