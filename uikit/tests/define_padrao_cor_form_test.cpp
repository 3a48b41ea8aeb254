// The pattern dialog: live samples, OK storing the choice, any other close
// undoing it.
#include "uikit/define_padrao_cor_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>

#include "foundation/obj_registro.h"
#include "uikit/qt_text.h"
#include "uikit/qv_panel.h"

namespace kovra {
namespace {

// Drives TDefinePadraoCorForm over a real settings folder and checks the palettes of its sample
// widgets, the current pattern and the stored id. The fixture stores id 4 and loads it into
// patterns, which is handed to a form in each test and changes as rows are picked in its list.
// Rows count from 0 and pattern ids from 1, so row 1 is id 2. Expected colours are built as opaque
// values from plain RGB numbers.
QColor Hex(uint32_t rgb) {
    return QColor(QRgb(rgb));
}

class PatternDialogTest : public ::testing::Test {
  protected:
    // The process id keeps test processes running at the same time out of each other's folder.
    // Tests within one process reuse the name, which works because the destructor removes the
    // folder.
    PatternDialogTest()
        : folder_(::testing::TempDir() + "kovra_padrao_" + std::to_string(getpid())) {
        std::filesystem::create_directories(folder_);
        // Must come before the registry is opened, so that the write below lands in the test's
        // folder. The last argument replaces a value already in the environment.
        setenv("KOVRA_CONFIG_DIR", folder_.c_str(), 1);
        tObjRegistro registry;
        registry.Open();
        registry.WriteInteger("novopadraocor", 4);  // "Café"
        // patterns was constructed before this body ran, so it has to load again to take in the 4
        // just written.
        patterns.LoadChoice();
    }
    ~PatternDialogTest() override {
        unsetenv("KOVRA_CONFIG_DIR");
        std::filesystem::remove_all(folder_);
    }

    // Reads through a registry of its own, so the result is what was stored and not what patterns
    // holds. The fallback -1 is no pattern id and cannot pass for a choice.
    static int Stored() {
        tObjRegistro registry;
        registry.OpenExisting();
        return registry.ReadInteger("novopadraocor", -1);
    }

    // A missing widget is reported by name but the null is still returned, because an ASSERT
    // cannot be used in a function that returns a value.
    template <typename T>
    static T* Find(const QWidget& form, const char* name) {
        T* widget = form.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    std::string folder_;
    tObjPadraoCor patterns;
};

TEST_F(PatternDialogTest, ListsThePatternsAndStartsOnTheCurrentOne) {
    TDefinePadraoCorForm form(nullptr, patterns);
    EXPECT_EQ(form.windowTitle(), ToQString("Defini\xE7\xE3o do Padr\xE3o de Cor"));
    EXPECT_EQ(form.size(), QSize(925, 379));
    auto* list = Find<QComboBox>(form, "padroes");
    const char* names[] = {"Padr\xE3o Windows", "Matrix", "Jornal", "Caf\xE9", "Oceano"};
    // An ASSERT, because the loop below reads exactly five rows.
    ASSERT_EQ(list->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->itemText(i), ToQString(names[i]));
    EXPECT_EQ(list->currentIndex(), 3);
    EXPECT_TRUE(Find<QPushButton>(form, "ok")->isDefault());
    EXPECT_EQ(Find<QPushButton>(form, "cancelar")->accessibleName(), QStringLiteral("Cancelar"));
}

TEST_F(PatternDialogTest, ChoosingShowsThePatternOnTheSamplesAtOnce) {
    TDefinePadraoCorForm form(nullptr, patterns);
    form.show();
    Find<QComboBox>(form, "padroes")->setCurrentIndex(1);  // "Matrix"
    // OK has not been pressed: the choice already acts on patterns as a preview.
    EXPECT_EQ(patterns.CurrentId(), 2);
    // Work area: environment 1; "Dados": environment 2, a plain panel over
    // a button panel, as the dialogs show them.
    EXPECT_EQ(Find<QWidget>(form, "areaTrabalho")->palette().color(QPalette::Window),
              Hex(0x000000));
    EXPECT_EQ(Find<QWidget>(form, "dados")->palette().color(QPalette::Window), Hex(0x001A00));
    EXPECT_EQ(Find<QWidget>(form, "dadosBotoes")->palette().color(QPalette::Window), Hex(0x008000));
    // The sample button: speed-button rule, environment 2, in a button panel.
    EXPECT_EQ(Find<QToolButton>(form, "botao")->palette().color(QPalette::ButtonText),
              Hex(0xFFFFFF));
    // The option button: speed-button rule, environment 1, on a Normal panel.
    auto* option = Find<QToolButton>(form, "opcao");
    EXPECT_EQ(option->palette().color(QPalette::ButtonText), Hex(0x80FF80));
    EXPECT_FALSE(option->icon().isNull());
    // The dialog's own column: environment 2, button panel.
    EXPECT_EQ(Find<QWidget>(form, "coluna")->palette().color(QPalette::Window), Hex(0x008000));
}

// Patterns leave the button slot light where the button text is made for the
// dark button panel: the transparent sample button must show the panel.
TEST_F(PatternDialogTest, SampleButtonTextStandsOnItsButtonPanel) {
    TDefinePadraoCorForm form(nullptr, patterns);
    form.show();
    Find<QComboBox>(form, "padroes")->setCurrentIndex(4);  // "Oceano"
    auto* button = Find<QToolButton>(form, "botao");
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), Hex(0xCFCFCF));
    auto* bar = Find<QWidget>(form, "dadosBotoes");
    EXPECT_EQ(bar->palette().color(QPalette::Window), Hex(0x00004F));
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("background-color: transparent")));
    // Grabs the bar, limited to the button's rectangle, so the picture holds the panel with the
    // button drawn over it. Grabbing the button alone would not show what lies behind it.
    const QImage shot = bar->grab(button->geometry()).toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 3), Hex(0x00004F));
}

TEST_F(PatternDialogTest, StoredIdWithoutAPatternStartsOnTheFirst) {
    {
        tObjRegistro registry;
        registry.Open();
        registry.WriteInteger("novopadraocor", 9);
    }
    // No listed pattern has id 9, yet patterns keeps the number; opening the form moves it to id
    // 1, the first row.
    patterns.LoadChoice();
    TDefinePadraoCorForm form(nullptr, patterns);
    // open returns at once, unlike exec, so the test can go on driving the dialog.
    form.open();
    EXPECT_EQ(Find<QComboBox>(form, "padroes")->currentIndex(), 0);
    EXPECT_EQ(patterns.CurrentId(), 1);
    form.reject();
    // Closing puts back the id found at the start, 9, and not the 1 used for display.
    EXPECT_EQ(patterns.CurrentId(), 9);
}

TEST_F(PatternDialogTest, OkStoresTheChoice) {
    TDefinePadraoCorForm form(nullptr, patterns);
    form.open();
    Find<QComboBox>(form, "padroes")->setCurrentIndex(4);
    QTest::mouseClick(Find<QPushButton>(form, "ok"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Row 4 is id 5, now in the settings as well as in patterns.
    EXPECT_EQ(Stored(), 5);
    EXPECT_EQ(patterns.CurrentId(), 5);
}

TEST_F(PatternDialogTest, AnyOtherCloseRestoresTheStoredPattern) {
    enum class Close { Cancel, Escape, Window };
    // Each pass builds a new form but shares patterns and the settings, so a pass starts from id 4
    // only if the one before it restored that id.
    for (Close how : {Close::Cancel, Close::Escape, Close::Window}) {
        TDefinePadraoCorForm form(nullptr, patterns);
        form.open();
        auto* list = Find<QComboBox>(form, "padroes");
        list->setCurrentIndex(1);
        // A second choice shows that closing goes back to the stored id 4 and not to the previous
        // pick, id 2.
        list->setCurrentIndex(2);
        EXPECT_EQ(patterns.CurrentId(), 3);
        switch (how) {
            case Close::Cancel:
                QTest::mouseClick(Find<QPushButton>(form, "cancelar"), Qt::LeftButton);
                break;
            case Close::Escape:
                QTest::keyClick(&form, Qt::Key_Escape);
                break;
            case Close::Window:
                form.close();
                break;
        }
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(patterns.CurrentId(), 4);
        EXPECT_EQ(Stored(), 4);
    }
}

}  // namespace
}  // namespace kovra
