#pragma once

// The section windows on the demo office, logged in as its first user: the
// active window in two colour patterns, the archived window, the "Tópico"
// dialog, the subject windows and the results of a wide search.

#include <QString>

namespace kovra::screenshots {

class DemoOffice;

bool SaveSectionWindowScreenshots(const QString& dir, DemoOffice& office);

}  // namespace kovra::screenshots
