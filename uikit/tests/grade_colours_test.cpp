// The list grid takes the colour pattern's list-view rule: rows, highlight
// and, in the 2020 style, the header and the tint of its pictures; inside a
// button panel the panel's header colours. Its button bar takes the bar's rule.
#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "foundation/obj_padrao_cor.h"
#include "uikit/colour_apply.h"
#include "uikit/grade_vt.h"
#include "uikit/grid_buttons.h"
#include "uikit/qv_panel.h"

namespace kovra {
namespace {

QColor Hex(uint32_t rgb) {
    return QColor(QRgb(rgb));
}

TEST(GradeColours, GridAndBarTakeThePatternsRules) {
    tObjPadraoCor patterns;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new TGradeVT(&window);
    grid->SetHeaderStyle(tGradeHeaderStyle::qvgvtHeaderStyle20);
    layout->addWidget(grid);
    auto* buttonPanel = new tQvPanel(qvpnEst20Buttons, &window);
    auto* panelGrid = new TGradeVT(buttonPanel);
    auto* bar = new tGradeVirtualOp(buttonPanel);
    bar->SetIconesEstilo(tGradeVirtualOpIcones::gvtIconesEstilo2020);

    ApplyPadraoCor(&window, true, 5, nullptr, 2, patterns);  // "Oceano", dialogs
    // Rows: background 1, text 21, highlight 4 and 5 (white from environment 0).
    EXPECT_EQ(grid->palette().color(QPalette::Base), Hex(0xD8D8D8));
    EXPECT_EQ(grid->palette().color(QPalette::Text), Hex(0x505090));
    EXPECT_EQ(grid->palette().color(QPalette::Highlight), Hex(0x707070));
    EXPECT_EQ(grid->palette().color(QPalette::HighlightedText), Hex(0xFFFFFF));
    // The selection keeps its colours when the grid loses the focus.
    EXPECT_EQ(grid->palette().color(QPalette::Inactive, QPalette::Highlight), Hex(0x707070));
    // Header: font 24, colour 23 (unset: the grid's own), icons 25, dividers 26.
    EXPECT_EQ(grid->Look().HeaderFontColor, Hex(0x000000));
    EXPECT_EQ(grid->Look().HeaderDividersColor, Hex(0x2020F0));
    // In a button panel: header 30, icons and dividers 42.
    EXPECT_EQ(panelGrid->Look().HeaderColor, Hex(0x00004F));
    EXPECT_EQ(panelGrid->Look().StyleIconsColor, Hex(0x5050EF));
    EXPECT_EQ(panelGrid->Look().HeaderDividersColor, Hex(0x5050EF));
    // The bar in a button panel: pictures in slot 42.
    EXPECT_EQ(bar->IconesColor(), Hex(0x5050EF));

    // Another pattern replaces them all.
    ApplyPadraoCor(&window, true, 2, nullptr, 2, patterns);  // "Matrix"
    EXPECT_EQ(panelGrid->Look().HeaderColor, Hex(0x008000));
    EXPECT_EQ(grid->Look().HeaderFontColor, Hex(0xFFFFFF));
}

}  // namespace
}  // namespace kovra
