#pragma once
// Pictures of the list grid for people to look at (the screenshot program
// calls this): a small window with a grid over the office's companies (code,
// name, city, state; sorted by name, the first row selected), its button bar
// on a button panel and its position display, in the 2020 header and icon
// styles, coloured by each of the five patterns (environment 0, the lists'),
// rendered offscreen into DIR/TGradeVT_Empresas_<id>_<pattern>.png. The
// stored colour pattern is left untouched.

#include <QStringList>

namespace kovra {

class tBlocoDadosEmpresas;

// One picture per pattern; answers the files written.
QStringList SaveGridScreenshots(const QString& dir, tBlocoDadosEmpresas& companies);
// The picture in the program's current pattern; answers the file, or an
// empty text when it could not be written.
QString SaveGridScreenshot(const QString& dir, tBlocoDadosEmpresas& companies);

}  // namespace kovra
