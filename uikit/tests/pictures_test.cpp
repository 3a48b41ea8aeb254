// Every picture of the manifest loads at its sizes, is pure blue where it is
// visible, and keeps no pure blue after tinting.
#include "uikit/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "foundation/emoji_table.h"
#include "foundation/file_store_codes.h"
#include "foundation/id_tables.h"
#include "foundation/message_port.h"

namespace kovra {
namespace {

// The pure blue pixels are a subset of the visible ones, so equal counts mean that every visible
// pixel is pure blue.
struct PixelCount {
    int visible = 0;
    int pureBlue = 0;
    int maxAlpha = 0;
};

PixelCount Count(const QImage& picture) {
    // This format stores colour and alpha apart, so a half-transparent blue still reads as full
    // blue.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    PixelCount count;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0) continue;
            ++count.visible;
            // The mask drops the alpha: 0x800000FF counts as pure blue just as 0xFF0000FF does.
            if ((pixel & 0xFFFFFF) == 0x0000FF) ++count.pureBlue;
            count.maxAlpha = std::max(count.maxAlpha, qAlpha(pixel));
        }
    }
    return count;
}

TEST(Pictures, ManifestIsCompiledIn) {
    // The loops over the manifest would pass without checking anything if it were empty.
    ASSERT_GT(PictureManifest().size(), 100u);
    std::set<std::string> names;
    for (const PictureEntry& entry : PictureManifest())
        EXPECT_TRUE(names.insert(entry.Name).second) << "twice: " << entry.Name;
}

TEST(Pictures, EveryPictureLoadsPureBlueAndTintsAway) {
    // Red and green are not zero, so a pixel that took this tint cannot be mistaken for pure blue.
    const QColor tint(0x20, 0x90, 0x40);
    for (const PictureEntry& entry : PictureManifest()) {
        for (int size : entry.Sizes) {
            SCOPED_TRACE(entry.Name + " at " + std::to_string(size));
            const QPixmap pixmap = PictureByName(entry.Name, size);
            ASSERT_FALSE(pixmap.isNull());
            EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(size, size));
            // PictureImage counts device pixels where PictureByName takes a layout size, so twice
            // the size is what a screen with ratio 2 needs.
            for (int pixels : {size, size * 2}) {
                const QImage blue = PictureImage(entry.Name, pixels);
                ASSERT_EQ(blue.size(), QSize(pixels, pixels));
                // The threshold is a twentieth of the area: at 32 pixels, more than 1024 / 20 = 51
                // pixels must be visible.
                const PixelCount plain = Count(blue);
                // Something is drawn, and not only a few stray pixels.
                EXPECT_GT(plain.visible, pixels * pixels / 20);
                // Pictures that are not tinted carry their own colours, so the blue and alpha
                // rules do not apply to them.
                if (!entry.Tinted()) continue;
                EXPECT_EQ(plain.pureBlue, plain.visible);
                // Alpha is a percentage and the limit is rounded up: 50 gives (12750 + 99) / 100 =
                // 128.
                EXPECT_LE(plain.maxAlpha, (255 * entry.Alpha + 99) / 100);

                const QImage tinted = PictureImage(entry.Name, pixels, tint);
                const PixelCount after = Count(tinted);
                EXPECT_EQ(after.pureBlue, 0);
                // Tinting must change the colour alone, so the same number of pixels stays
                // visible.
                EXPECT_EQ(after.visible, plain.visible);
                EXPECT_EQ(after.maxAlpha, plain.maxAlpha);  // alpha kept
            }
        }
    }
}

TEST(Pictures, TintComesBeforeScalingSoNoBlueFringeIsLeft) {
    // 20 pixels is no render's size: the picture is scaled after the tint.
    const QImage image = PictureImage("BLUE_ADVERTENCIA", 20, QColor(255, 0, 0))
                             .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(20, 20));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0) continue;
            // The tint has no blue at all, so any blue left in a visible pixel would come from the
            // untinted drawing.
            EXPECT_EQ(qBlue(pixel), 0) << x << "," << y;
        }
    }
}

TEST(Pictures, ColourDrawingsKeepTheirColours) {
    const QImage plain = PictureImage("KOVRA_ICONE", 48);
    // Two null images compare equal, so without this the comparison below would pass for a picture
    // that does not load.
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(PictureImage("KOVRA_ICONE", 48, Qt::red), plain);
}

TEST(Pictures, UnknownNamesAnswerNothing) {
    EXPECT_TRUE(PictureByName("BLUE_NAOEXISTE", 32).isNull());
    EXPECT_TRUE(PictureByName("", 32, Qt::red).isNull());
    EXPECT_TRUE(PictureByName("BLUE_X", 0).isNull());
    EXPECT_TRUE(PictureImage("blue_x", 32).isNull());  // names are exact
}

TEST(Pictures, EveryNameTheTablesUseHasAPicture) {
    std::vector<std::string> names;
    const tMovListaIDs* tables[] = {
        &tIDsBlueEmoji::Instance(),   &tIDsBlueFileExt::Instance(), &tIDsMensTipo::Instance(),
        &tIDsArqDivDepto::Instance(), &tIDsKovraCampos::Instance(), &tIDsArqDivGrupo::Instance(),
    };
    for (const tMovListaIDs* table : tables) {
        for (const tRegIDs& row : *table) {
            // A row may have no picture; an empty name would answer a null pixmap and fail below.
            if (!row.ImageName.empty()) names.push_back(row.ImageName);
        }
    }
    // A lower bound, so that empty tables cannot make the test pass.
    EXPECT_GE(names.size(), 54u);
    names.push_back(tIDsMensTipo::Instance().PictureOf(99));
    // These names come from code, not from a table row, so the loop above does not collect them.
    for (char kind : {'W', 'I', 'C', 'E'})
        names.push_back(MessageKindPicture(kind));
    for (const std::string& name : names)
        EXPECT_FALSE(PictureByName(name, 32).isNull()) << name;
}

}  // namespace
}  // namespace kovra
