// Apply over a small window: each kind of widget gets its rule, read back
// from its palette.
#include "uikit/colour_apply.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "foundation/contrast.h"
#include "uikit/colour_receiver.h"
#include "uikit/qv_frame.h"
#include "uikit/qv_panel.h"

namespace kovra {

// A frame of the kind the windows are built from ("T…Frame").
class TAmostraFrame : public QWidget {
    Q_OBJECT

  public:
    using QWidget::QWidget;
};

// A widget that paints itself from its own colour properties.
class TAmostraGrade : public QTableView, public ColourReceiver {
    Q_OBJECT

  public:
    using QTableView::QTableView;
    void TakeColours(ColourKind kind, const ControlColours& colours) override {
        taken.emplace_back(kind, colours);
    }
    std::vector<std::pair<ColourKind, ControlColours>> taken;
};

namespace {

QColor Hex(uint32_t rgb) {
    return QColor(QRgb(rgb));
}

class ColourApplyTest : public ::testing::Test {
  protected:
    ColourApplyTest() {
        auto* framePanel = new tQvPanel(qvpnEst20Frame, &window);
        frameLabel = new QLabel(QStringLiteral("Nome"), framePanel);

        normalPanel = new tQvPanel(qvpnEst20Normal, &window);
        normalPanel->SetEdge(qvpnEdgeSolid);
        auto* frameOnNormal = new TAmostraFrame(normalPanel);
        buttonInFrame = new QToolButton(frameOnNormal);
        auto* kitFrameOnNormal = new tQvFrame(normalPanel);
        buttonInKitFrame = new QToolButton(kitFrameOnNormal);
        choice = new QCheckBox(QStringLiteral("Ativo"), normalPanel);
        edit = new QLineEdit(normalPanel);
        grid = new QTableView(normalPanel);

        auto* destaque = new tQvPanel(qvpnEst20Destaque, &window);
        auto* frameOnDestaque = new TAmostraFrame(destaque);
        labelInFrame = new QLabel(QStringLiteral("Dentro"), frameOnDestaque);

        plain = new QWidget(&window);
        memo = new QTextEdit(plain);
        memo->setProperty("kovraButtonFace", true);
        restricted = framePanel;
    }

    tObjPadraoCor patterns;
    QWidget window;
    QWidget* restricted;
    QLabel* frameLabel;
    tQvPanel* normalPanel;
    QToolButton* buttonInFrame;
    QToolButton* buttonInKitFrame;
    QCheckBox* choice;
    QLineEdit* edit;
    QTableView* grid;
    QLabel* labelInFrame;
    QWidget* plain;
    QTextEdit* memo;
};

TEST_F(ColourApplyTest, EachKindTakesItsSlotsInItsContext) {
    const QPalette memoBefore = memo->palette();
    ApplyPadraoCor(&window, true, 2, nullptr, 2, patterns);  // "Matrix", dialogs

    // A label on a Frame panel: slot 27 from environment 0, slot 28 unset so
    // slot 21 of environment 2.
    EXPECT_EQ(frameLabel->palette().color(QPalette::Window), Hex(0x006000));
    EXPECT_EQ(frameLabel->palette().color(QPalette::WindowText), Hex(0x80FF80));
    EXPECT_EQ(restricted->palette().color(QPalette::Window), Hex(0x006000));

    // A button in a frame on a Normal panel takes the Normal colours...
    EXPECT_EQ(buttonInFrame->palette().color(QPalette::ButtonText), Hex(0x80FF80));
    EXPECT_EQ(buttonInKitFrame->palette().color(QPalette::ButtonText), Hex(0x80FF80));
    // ...but a label in a frame looks at the frame only, not at the
    // Destaque panel under it.
    EXPECT_EQ(labelInFrame->palette().color(QPalette::Window), Hex(0x001A00));

    // The choice-button rule, never the push-button one: input text 15.
    EXPECT_EQ(choice->palette().color(QPalette::WindowText), Hex(0x00EF00));
    // Edits: background 1, text 15.
    EXPECT_EQ(edit->palette().color(QPalette::Base), Hex(0x001A00));
    EXPECT_EQ(edit->palette().color(QPalette::Text), Hex(0x00EF00));
    // Grids: highlight 4 and the header colours in the style sheet.
    EXPECT_EQ(grid->palette().color(QPalette::Highlight), Hex(0x008800));
    EXPECT_TRUE(grid->styleSheet().contains(QStringLiteral("QHeaderView::section")));
    // Panels: by style, with their edge colour; other containers slot 1.
    EXPECT_EQ(normalPanel->palette().color(QPalette::Window), Hex(0x001A00));
    EXPECT_EQ(normalPanel->EdgeColor(), Hex(0x008000));
    EXPECT_EQ(plain->palette().color(QPalette::Window), Hex(0x001A00));
    // A memo on the button face keeps its colours.
    EXPECT_EQ(memo->palette().color(QPalette::Base), memoBefore.color(QPalette::Base));
    // The root itself gets no colours.
    EXPECT_FALSE(window.palette().isBrushSet(QPalette::Active, QPalette::Window));
}

TEST_F(ColourApplyTest, RestrictionColoursOnlyThatPanel) {
    ApplyPadraoCor(&window, true, 2, nullptr, 2, patterns);
    ApplyPadraoCor(&window, true, 3, restricted, 2, patterns);  // "Jornal"
    EXPECT_EQ(frameLabel->palette().color(QPalette::Window), Hex(0x909090));
    // The pattern's light caption on the frame's grey is darkened until it reads.
    const QColor caption = frameLabel->palette().color(QPalette::WindowText);
    EXPECT_GE(ContrastRatio(caption.rgb() & 0xFFFFFF, 0x909090), kTextContrast);
    EXPECT_EQ(edit->palette().color(QPalette::Base), Hex(0x001A00));  // still "Matrix"
}

TEST_F(ColourApplyTest, AnotherPatternReplacesTheColoursAndThemeSlotsUseThePlatformPalette) {
    ApplyPadraoCor(&window, true, 2, nullptr, 2, patterns);
    ApplyPadraoCor(&window, true, 1, nullptr, 2, patterns);  // "Padrão Windows"
    const QPalette platform = QApplication::palette();
    EXPECT_EQ(edit->palette().color(QPalette::Base), platform.color(QPalette::Base));
    EXPECT_EQ(edit->palette().color(QPalette::Text), platform.color(QPalette::Text));
    EXPECT_EQ(labelInFrame->palette().color(QPalette::WindowText), platform.color(QPalette::Text));
}

TEST_F(ColourApplyTest, WithoutPanelsOnlyControlsAreColoured) {
    ApplyPadraoCor(&window, false, 2, nullptr, 2, patterns);
    EXPECT_FALSE(normalPanel->palette().isBrushSet(QPalette::Active, QPalette::Window));
    EXPECT_EQ(edit->palette().color(QPalette::Base), Hex(0x001A00));
}

TEST_F(ColourApplyTest, SelfPaintingWidgetsReceiveTheirColours) {
    auto* buttonPanel = new tQvPanel(qvpnEst20Buttons, &window);
    auto* receiver = new TAmostraGrade(buttonPanel);
    ApplyPadraoCor(&window, true, 5, nullptr, 2, patterns);  // "Oceano", dialogs
    ASSERT_EQ(receiver->taken.size(), 1u);
    EXPECT_EQ(receiver->taken[0].first, ColourKind::Grid);
    const ControlColours& colours = receiver->taken[0].second;
    EXPECT_EQ(colours.HeaderBackground.RgbHex(), 0x00004Fu);  // in a button panel: 30
    EXPECT_EQ(colours.HeaderIcons.RgbHex(), 0x5050EFu);       // 42
    EXPECT_FALSE(receiver->palette().isBrushSet(QPalette::Active, QPalette::Base));
}

TEST_F(ColourApplyTest, UnknownPatternIdMeansTheCurrentOne) {
    patterns.SetCurrentId(5);
    ApplyPadraoCor(&window, true, 42, nullptr, 3, patterns);  // "Oceano", message box
    EXPECT_EQ(plain->palette().color(QPalette::Window), Hex(0x505050));
}

}  // namespace
}  // namespace kovra

#include "colour_apply_test.moc"
