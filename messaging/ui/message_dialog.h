#pragma once
// tKovraMensagemIndividualDadosForm ("Mensagem"): writes a text message: the
// quote of the answered message, the leading emoji ("Ícone de Abertura"),
// the text and the trailing emoji ("Ícone de Fechamento"). The emojis last
// chosen are proposed during the whole run. Widgets by object name:
// "quote", "leadingCheck", "leadingEmoji", "text", "trailingCheck",
// "trailingEmoji", "ok", "cancel".

#include <QDialog>

#include "messaging/ui/message_row.h"

class QCheckBox;
class QPlainTextEdit;
class QToolButton;

namespace kovra {

class tKovraMensagemIndividualDadosForm : public QDialog {
    Q_OBJECT
  public:
    // page: where the answered message is looked up (its Messages block).
    tKovraMensagemIndividualDadosForm(tKovraMensagemIndividual& message, const MessagePage& page,
                                      QWidget* parent);
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Toggled(bool leading, bool on);
    void ChooseEmoji(bool leading);
    void ShowEmoji(bool leading);

    tKovraMensagemIndividual& message_;
    QCheckBox* leadingCheck_;
    QToolButton* leading_;
    QPlainTextEdit* text_;
    QCheckBox* trailingCheck_;
    QToolButton* trailing_;
};

bool EditTextMessage(tKovraMensagemIndividual& message, const MessagePage& page, QWidget* parent);

}  // namespace kovra
