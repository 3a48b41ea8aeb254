// Sizes are design sizes: whatever the screen scaling (this file also runs
// with QT_SCALE_FACTOR=2) and however large the font, no text of the kit's
// windows is cut off and no control leaves its parent.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <QHeaderView>
#include <QVBoxLayout>

#include "uikit/calculator_form.h"
#include "uikit/define_padrao_cor_form.h"
#include "uikit/design_pixels.h"
#include "uikit/grade_vt.h"
#include "uikit/grid_buttons.h"
#include "uikit/pictures.h"
#include "uikit/qv_mensagens.h"

namespace kovra {
namespace {

// Walks all descendants of the window, so nested panels are covered too. Callers show the window
// first: showing activates the layouts, and until then the children do not have their final
// geometry.
void ExpectNothingCut(const QWidget& window) {
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // A hidden widget may hold a geometry that was never laid out, and a child that is itself
        // a window is placed in screen coordinates, so comparing it with its parent would mean
        // nothing.
        if (widget->isHidden() || widget->isWindow()) continue;
        const std::string name =
            widget->objectName().toStdString() + " (" + widget->metaObject()->className() + ")";
        const QWidget* parent = widget->parentWidget();
        if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
            qobject_cast<const QComboBox*>(widget)) {
            // Both rectangles are in the parent's coordinates. A control that exactly fills its
            // parent still passes.
            EXPECT_TRUE(parent->rect().contains(widget->geometry())) << name;
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            // A wrapping label has no single right width, as its height follows from the width it
            // was given. The other labels must reach their size hint both ways; one with a picture
            // has only its position checked.
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
            } else if (label->pixmap().isNull()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << name;
                EXPECT_GE(label->height(), label->sizeHint().height()) << name;
            }
        } else if (qobject_cast<const QAbstractButton*>(widget) ||
                   qobject_cast<const QComboBox*>(widget)) {
            // The width must reach the full hint for the whole caption to show, while the height
            // is held just to the minimum hint.
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << name;
            EXPECT_GE(widget->height(), widget->minimumSizeHint().height()) << name;
        }
    }
}

// Sets the application font for one scope. Declare it before the widgets under test: they then
// take the large font when built, and are destroyed before the old font returns. The destructor
// also runs when a failed ASSERT leaves the test early, so later tests do not inherit the size.
class LargeFont {
  public:
    explicit LargeFont(int pointSize) : old_(QApplication::font()) {
        // Copying the old font keeps its family and weight and changes the size alone.
        QFont font = old_;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    ~LargeFont() { QApplication::setFont(old_); }

  private:
    QFont old_;
};

TEST(NothingCut, MessageDialogInEverySetAndFontSize) {
    // The carriage return breaks the line, so the message has two lines.
    const QString text = QStringLiteral(
        "Falha na conex\u00E3o com o servidor de dados.\rVerifique o endere\u00E7o e a porta.");
    for (int pointSize : {9, 14, 20}) {
        LargeFont font(pointSize);
        // The bound comes from the dialog's own constant, so a set added there is checked here
        // too.
        for (int set = 0; set < kMessageButtonSets; ++set) {
            SCOPED_TRACE("set " + std::to_string(set) + ", " + std::to_string(pointSize) + " pt");
            TqvMensagensForm form('C', text, set, false);
            form.show();
            ExpectNothingCut(form);
        }
    }
}

TEST(NothingCut, PatternDialogInEveryFontSize) {
    for (int pointSize : {9, 14, 20}) {
        SCOPED_TRACE(std::to_string(pointSize) + " pt");
        LargeFont font(pointSize);
        tObjPadraoCor patterns;
        TDefinePadraoCorForm form(nullptr, patterns);
        form.show();
        ExpectNothingCut(form);
    }
}

TEST(NothingCut, GridButtonBarAndCalculatorInEveryFontSize) {
    for (int pointSize : {9, 14, 20}) {
        SCOPED_TRACE(std::to_string(pointSize) + " pt");
        LargeFont font(pointSize);
        QWidget window;
        // The window owns the layout, bar and grid through Qt's parent links, so nothing is
        // deleted by hand.
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new tGradeVirtualOp(&window);
        bar->SetBotoesVisiveis(tGradeVirtualOp::kTodos);
        bar->SetIconesEstilo(tGradeVirtualOpIcones::gvtIconesEstilo2020);
        auto* grid = new TGradeVT(&window);
        layout->addWidget(bar);
        layout->addWidget(grid);
        window.show();
        ExpectNothingCut(window);
        // A row is at least as tall as a line of the grid's text.
        EXPECT_GE(grid->verticalHeader()->defaultSectionSize(), grid->fontMetrics().height());

        tCalculadoraForm calculator;
        calculator.show();
        ExpectNothingCut(calculator);
    }
}

// The design widths were made for a narrower font: a column starts at least
// as wide as its caption, in any font size.
TEST(NothingCut, DefaultColumnsShowTheirWholeCaptions) {
    for (int pointSize : {9, 14, 20}) {
        SCOPED_TRACE(std::to_string(pointSize) + " pt");
        LargeFont font(pointSize);
        TGradeVT grid;
        grid.SetColumns({{1, QStringLiteral("Empresa-Nome Fantasia"), 60},
                         {2, QStringLiteral("Per\u00EDodo"), 40},
                         {3, QStringLiteral("UF"), 20},
                         {4, QStringLiteral("C\u00F3digo"), 200}});
        const QHeaderView* header = grid.horizontalHeader();
        for (int column = 0; column < 4; ++column) {
            // The caption is read back through the model because that is the text the header
            // draws.
            const QString caption =
                grid.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            // Strictly greater: a section exactly as wide as its text would leave no room for the
            // header's margins.
            EXPECT_GT(header->sectionSize(column), header->fontMetrics().horizontalAdvance(caption))
                << caption.toStdString();
        }
        // A column whose design width already exceeds its caption must not shrink to fit it.
        EXPECT_GE(header->sectionSize(3), DesignPixels(200, &grid));
    }
}

// Room the columns leave goes to the slack column, and comes back from it.
TEST(NothingCut, TheSlackColumnTakesTheRoomTheOthersLeave) {
    TGradeVT grid;
    grid.SetColumns({{1, QStringLiteral("Assunto"), 70},
                     {2, QStringLiteral("Assunto-Complemento"), 150},
                     {3, QStringLiteral("Referencia"), 110}});
    const QHeaderView* header = grid.horizontalHeader();
    // The width before the column takes up slack, which is the width it has to return to.
    const int own = header->sectionSize(1);
    grid.SetSlackColumn(1);
    // 300 pixels more than the columns need, so there is room to hand out even after the grid's
    // frame is taken off.
    grid.resize(header->length() + 300, 200);
    grid.show();
    // The resize and layout events have to be delivered before the widths are read.
    QApplication::processEvents();
    EXPECT_EQ(header->length(), grid.viewport()->width());
    EXPECT_GT(header->sectionSize(1), own);
    // The design widths add up to 70 + 150 + 110 = 330, so at 120 no room is left over and the
    // slack column must fall back to its own width.
    grid.resize(DesignPixels(120, &grid), 200);
    QApplication::processEvents();
    EXPECT_EQ(header->sectionSize(1), own);
}

TEST(NothingCut, PicturesCarryTheScreensPixelRatio) {
    const double ratio = qApp->devicePixelRatio();
    const QPixmap picture = PictureByName("BLUE_INFO3232", 32, Qt::red);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.devicePixelRatio(), ratio);
    // At a ratio of 2 the picture holds 64 device pixels but still measures 32 in the layout; at
    // 1.5 it would hold 48.
    EXPECT_EQ(picture.width(), qRound(32 * ratio));
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(32, 32));
}

}  // namespace
}  // namespace kovra
