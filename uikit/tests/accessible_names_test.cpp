// A screen reader names every control a person can reach: through its own
// accessible name, its caption or the label that is its buddy.
#include "uikit/accessible_names.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace kovra {
namespace {

// Each case puts one kind of control into a window and states whether it must be reported as
// nameless; the count is then exactly 1 or 0.
TEST(AccessibleNames, EveryReachableControlNeedsAName) {
    struct Case {
        const char* What;
        std::function<void(QWidget&)> Build;
        bool Nameless;
    };
    // A name that still holds its "&" counts as missing, while hidden and disabled controls are
    // left out because nobody can reach them.
    const Case cases[] = {
        {"captioned button", [](QWidget& w) { new QPushButton("&Gravar", &w); }, false},
        {"picture-only button", [](QWidget& w) { new QToolButton(&w); }, true},
        {"named picture button",
         [](QWidget& w) { (new QToolButton(&w))->setAccessibleName("Procurar"); }, false},
        {"name with the accelerator mark",
         [](QWidget& w) { (new QToolButton(&w))->setAccessibleName("&Mensagens (1)"); }, true},
        {"edit with a buddy label",
         [](QWidget& w) {
             auto* label = new QLabel("&Senha", &w);
             // The buddy link is what names the edit; without it this would be the "edit alone"
             // case, which is reported.
             label->setBuddy(new QLineEdit(&w));
         },
         false},
        {"edit alone", [](QWidget& w) { new QLineEdit(&w); }, true},
        {"check box", [](QWidget& w) { new QCheckBox("Ativo", &w); }, false},
        {"unnamed table", [](QWidget& w) { new QTableView(&w); }, true},
        {"named table", [](QWidget& w) { (new QTableView(&w))->setAccessibleName("Empresas"); },
         false},
        {"unnamed choice list", [](QWidget& w) { new QComboBox(&w); }, true},
        {"hidden edit", [](QWidget& w) { (new QLineEdit(&w))->hide(); }, false},
        {"disabled edit", [](QWidget& w) { (new QLineEdit(&w))->setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        // A fresh window for every case: it deletes its children at the end of the round, so no
        // control is counted in the next one.
        QWidget window;
        window.setObjectName("janela");
        c.Build(window);
        // Children of a window that is not shown are not visible either, so without this the
        // hidden edit would not differ from the other controls.
        window.show();
        EXPECT_EQ(NamelessControls(window).size(), c.Nameless ? 1 : 0) << c.What;
    }
}

TEST(AccessibleNames, CaptionsLoseTheirAcceleratorMarks) {
    EXPECT_EQ(AccessibleCaption("&Mensagens (1)"), "Mensagens (1)");
    EXPECT_EQ(AccessibleCaption("C&ontinuar"), "Continuar");
    // A doubled mark is Qt's way of writing a real ampersand, so one of the two stays.
    EXPECT_EQ(AccessibleCaption("P&&B"), "P&B");
}

}  // namespace
}  // namespace kovra
