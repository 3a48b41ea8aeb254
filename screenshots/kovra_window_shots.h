#pragma once
// Kovra's own windows against the demo office: the main window before it
// connects, connected with nobody logged in and logged in; the login window
// at each step; the company selection; the connection dialogs.
#include <QString>
#include <QStringList>

namespace kovra::screenshots {

class DemoOffice;
QStringList SaveKovraWindowScreenshots(const QString& dir, DemoOffice& office);

}  // namespace kovra::screenshots
