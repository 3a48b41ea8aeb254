// The screenshot functions write one PNG per window and case.
#include "uikit/kit_screenshots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>

#include "foundation/obj_padrao_cor.h"

namespace kovra {
namespace {

TEST(KitScreenshots, WriteEveryWindowAndPatternAsPng) {
    // The process id in the name keeps test processes running side by side from writing to, or
    // deleting, each other's directory.
    const std::string dir = ::testing::TempDir() + "kovra_shots_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // Pattern screenshots may need to switch the current pattern, so its id is noted here and
    // compared at the end to show that it was put back.
    const int before = PadraoCor().CurrentId();
    const QStringList messages = SaveMessageDialogScreenshots(QString::fromStdString(dir));
    const QStringList patterns = SavePatternDialogScreenshots(QString::fromStdString(dir));
    EXPECT_EQ(messages.size(), 4 * 6 + 3 + 1);  // no highlighted information
    EXPECT_EQ(patterns.size(), 5);
    EXPECT_TRUE(
        patterns.contains(QString::fromStdString(dir + "/TDefinePadraoCorForm_4_Cafe.png")));
    // A QImage is null both for a missing file and for one that cannot be decoded, so one check
    // covers both.
    for (const QString& file : messages + patterns)
        EXPECT_FALSE(QImage(file).isNull()) << file.toStdString();
    EXPECT_EQ(PadraoCor().CurrentId(), before);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kovra
