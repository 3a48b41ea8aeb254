// The grid's picture over the demo office's companies, as the screenshot
// program takes it. KOVRA_SCREENSHOT_DIR keeps the picture for a person to
// look at; otherwise it goes with the test's folder.
#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <cstdlib>

#include "masterdata/bloco_dados_empresas.h"
#include "tests/masterdata/office_client.h"
#include "uikit/grid_screenshot.h"

namespace kovra::testing_support {
namespace {

TEST(GridScreenshot, RendersTheDemoOfficesCompanies) {
    OfficeClient office(true);
    ASSERT_TRUE(office.Connect());
    tBlocoDadosEmpresas companies;
    companies.Load(office.tables.Companies);
    ASSERT_EQ(companies.Count(), 12);

    ScratchFolder folder;
    const char* keep = std::getenv("KOVRA_SCREENSHOT_DIR");
    const QString dir = keep != nullptr ? QString::fromLocal8Bit(keep)
                                        : QString::fromStdString(folder.Path().string());
    const QStringList files = SaveGridScreenshots(dir, companies);
    ASSERT_EQ(files.size(), 5);  // one per colour pattern
    for (const QString& file : files) {
        const QImage picture(file);
        ASSERT_FALSE(picture.isNull()) << file.toStdString();
        EXPECT_GE(picture.width(), 640);
        EXPECT_GE(picture.height(), 400);
    }
    // The program's current pattern: one of the same files.
    EXPECT_TRUE(files.contains(SaveGridScreenshot(dir, companies)));
    EXPECT_TRUE(office.messages.Entries().empty());
}

}  // namespace
}  // namespace kovra::testing_support
