#pragma once

// A frame of the windows: a panel of its own (T...Frame) placed on windows.
// What makes it a frame is that the geometry store names the list views
// inside it by the frame's name (see form_geometry.h): derive the program's
// frames from it and give each an object name.

#include <QFrame>

namespace kovra {

class tQvFrame : public QFrame {
    Q_OBJECT

  public:
    using QFrame::QFrame;
};

}  // namespace kovra
