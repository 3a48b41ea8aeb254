#pragma once
// A picture of the list grid for people to look at: a small window with a
// grid over the office's companies (code, name, city, state; sorted by name,
// the first row selected), its button bar and position display, in the 2020
// header style, rendered offscreen into DIR/TGradeVT_Empresas.png.

#include <QString>

#include "uikit/grid_look.h"

namespace kovra {

class tBlocoDadosEmpresas;

// The look of the picture when the caller gives none: the 2020 header in the
// application palette's colours.
tGradeLook ScreenshotGridLook();

// Answers the file written, or an empty text when it could not be written.
QString SaveGridScreenshot(const QString& dir, tBlocoDadosEmpresas& companies,
                           const tGradeLook& look = ScreenshotGridLook());

}  // namespace kovra
