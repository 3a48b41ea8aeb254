/*
 * Shows a desk calculator whose buttons and keyboard feed the same tCalculadora object. Each
 * accepted key changes that object first, and the display is then rewritten from its Display text,
 * so the edit holds no state of its own. The constructor builds the button grid from kKeys and
 * applies the colours last, when all the children exist.
 */
#include "uikit/calculator_form.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "uikit/colour_apply.h"
#include "uikit/design_pixels.h"
#include "uikit/qt_text.h"

namespace kovra {
namespace {

// The caption is drawn on the button, key is the character given to the calculator, and name
// becomes the object name.
struct Key {
    const char* caption;
    char key;
    const char* name;
};

// Four rows of four keys, then Clear.
constexpr Key kKeys[] = {
    {"7", '7', "Tecla7"},       {"8", '8', "Tecla8"},           {"9", '9', "Tecla9"},
    {"/", '/', "TeclaDividir"}, {"4", '4', "Tecla4"},           {"5", '5', "Tecla5"},
    {"6", '6', "Tecla6"},       {"*", '*', "TeclaMultiplicar"}, {"1", '1', "Tecla1"},
    {"2", '2', "Tecla2"},       {"3", '3', "Tecla3"},           {"-", '-', "TeclaSubtrair"},
    {"0", '0', "Tecla0"},       {",", ',', "TeclaVirgula"},     {"=", '=', "TeclaIgual"},
    {"+", '+', "TeclaSomar"},
};

}  // namespace

tCalculadoraForm::tCalculadoraForm(QWidget* parent)
    : QDialog(parent, Qt::Tool), display_(new QLineEdit(this)) {
    setObjectName("CalculadoraForm");
    setWindowTitle("Calculadora");
    setAccessibleName("Calculadora");
    display_->setObjectName("CalculadoraVisor");
    display_->setAccessibleName("Resultado");
    display_->setReadOnly(true);
    display_->setAlignment(Qt::AlignRight);
    // Neither the display nor the buttons take focus, so typed keys reach the dialog's
    // keyPressEvent instead of being used up by a child.
    display_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QGridLayout(this);
    layout->addWidget(display_, 0, 0, 1, 4);
    int i = 0;
    for (const Key& key : kKeys) {
        auto* button = new QPushButton(key.caption, this);
        button->setObjectName(key.name);
        button->setAccessibleName(key.caption);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setMinimumSize(DesignPixels(36, this), DesignPixels(28, this));
        const char pressed = key.key;
        connect(button, &QPushButton::clicked, this, [this, pressed] { Press(pressed); });
        // Row 0 belongs to the display. The "5" has index 5, so it goes to row 1 + 5 / 4 = 2 and
        // column 5 % 4 = 1.
        layout->addWidget(button, 1 + i / 4, i % 4);
        ++i;
    }
    auto* clear = new QPushButton("C", this);
    clear->setObjectName("TeclaLimpar");
    clear->setAccessibleName("Limpar");
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, [this] { Press('C'); });
    layout->addWidget(clear, 5, 0, 1, 4);
    display_->setText(ToQString(calculator_.Display()));
    // A dialog: environment 2 of the current pattern.
    ApplyPadraoCor(this, true, 0, nullptr, 2);
}

QString tCalculadoraForm::DisplayText() const {
    return display_->text();
}

void tCalculadoraForm::Press(char key) {
    calculator_.Press(key);
    display_->setText(ToQString(calculator_.Display()));
}

void tCalculadoraForm::keyPressEvent(QKeyEvent* event) {
    // These keys are translated by code because the text they carry is not the character the
    // calculator is given here. Return must be handled before QDialog sees it.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Press('=');
            return;
        case Qt::Key_Backspace:
            Press('\b');
            return;
        case Qt::Key_Delete:
            Press('C');
            return;
        case Qt::Key_Escape:
            close();
            return;
        default:
            break;
    }
    const QString text = event->text();
    // The range is checked before the cast, so a character outside ASCII is not cut down to some
    // other key. A key the calculator does not accept goes on to QDialog.
    if (text.size() == 1 && text.at(0).unicode() < 128 &&
        calculator_.Press(static_cast<char>(text.at(0).unicode()))) {
        display_->setText(ToQString(calculator_.Display()));
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kovra
