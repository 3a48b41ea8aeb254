#pragma once
// The file store's windows on the demo office: the library of a company with
// documents, the posting window at both steps, the download window and the
// key dialog. Each writes its PNG into dir; false when one could not.

#include <QString>

namespace kovra::screenshots {

class DemoOffice;

bool SaveFileStoreScreenshots(const QString& dir, DemoOffice& office);

}  // namespace kovra::screenshots
