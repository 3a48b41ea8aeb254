#pragma once

// qvMensagens: the message dialog (window class TqvMensagensForm). Every
// message the programs show and every yes/no question goes through it: a
// picture and title by kind, the text, and one of six button sets
// (foundation/message_buttons.h). Painted by colour environment 3 of the
// current pattern, or 4 (alert) for a highlighted message.
//
// Design size 592 x 167 at 96 dpi; it grows to fit its text. It cannot be
// closed from the title bar; Escape (or a close by the window system) gives
// the result of the set's cancel-key button.
//
// Widgets by object name: "picture", "text", "button1".."button3" (left to
// right; a button the set does not use is hidden). Buttons are named for
// accessibility by their captions.

#include <QDialog>
#include <QPointer>
#include <vector>

#include "foundation/message_buttons.h"
#include "foundation/obj_padrao_cor.h"

class QLabel;
class QPushButton;

namespace kovra {

class tQvPanel;

class TqvMensagensForm : public QDialog {
    Q_OBJECT

  public:
    // kind: "W", "I", "C", any other letter an error. text: shown as given
    // (lines separated by "\r", "\n" or both).
    TqvMensagensForm(char kind, const QString& text, int buttonSet, bool highlight,
                     QWidget* parent = nullptr, const tObjPadraoCor& patterns = PadraoCor());

    // A top or left of 0 or more is used unchanged; otherwise that
    // coordinate centres the dialog on the screen.
    void Place(int top, int left);

    QPushButton* Button(int index) const;  // 0..2, null when unused

  public slots:
    void reject() override;

  private:
    void BuildButtons(int buttonSet);
    void LayOut();
    void GrowToFitText();
    void ButtonPressed(int index);

    std::vector<MessageButton> set_;
    std::vector<QPushButton*> buttons_;
    tQvPanel* messageArea_ = nullptr;
    tQvPanel* buttonBar_ = nullptr;
    QLabel* picture_ = nullptr;
    QLabel* text_ = nullptr;
};

// qvMensagens: the dialog's operations, modal, texts in cp1252. The message
// port of the windows (qt_message_port.h) calls these.
class qvMensagens {
  public:
    // Button set 0.
    static void Show(char kind, std::string_view text, bool highlight, int top, int left);
    // Button set 1: true for "&SIM".
    static bool Ask(char kind, std::string_view text, bool highlight, int top, int left);
    // Button set 3 with doubleCheck, else 2: true for "&Sim".
    static bool AskWithCare(char kind, std::string_view text, bool highlight, int top, int left,
                            bool doubleCheck);
};

}  // namespace kovra
