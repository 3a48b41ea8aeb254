#pragma once

// The kit's own window: a window whose geometry the store remembers, with a
// list view aligned to the top of a splitter inside a frame, listing the demo
// office's companies read through the data client's bridge, and the
// connection's status below. Rendered as it comes back after a first close.

#include <QString>

namespace kovra::screenshots {

class DemoOffice;

bool SaveKitWindowScreenshots(const QString& dir, DemoOffice& office);

}  // namespace kovra::screenshots
