#pragma once

// Pictures of the kit's windows for people to look at, rendered offscreen
// into PNG files (the screenshot program calls these). Each answers the
// files it wrote; the stored colour pattern is left untouched.
//
//   qvMensagens_<kind>_<set>.png, qvMensagens_<kind>_0_destaque.png (alert),
//   qvMensagens_E_0_longo.png (a long text);
//   TDefinePadraoCorForm_<id>_<pattern>.png, one per colour pattern.

#include <QStringList>

namespace kovra {

QStringList SaveMessageDialogScreenshots(const QString& dir);
QStringList SavePatternDialogScreenshots(const QString& dir);

}  // namespace kovra
