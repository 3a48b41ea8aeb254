#include "messaging/ui/message_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/emoji_table.h"
#include "foundation/message_port.h"
#include "foundation/obj_padrao_cor.h"
#include "messaging/input_fields.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/message_rules.h"
#include "messaging/ui/emoji_chooser.h"
#include "uikit/colour_mapping.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

QToolButton* NewEmojiButton(const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(40, 40);
    button->setIconSize(QSize(32, 32));
    button->hide();
    return button;
}

// The answered message's quote, with 16-pixel sides and a line above it.
QWidget* NewQuote(const tKovraMensagemIndividual& message, const MessagePage& page,
                  QWidget* parent) {
    auto* holder = new QWidget(parent);
    tQvPanel* quote = NewQuoteBox(page, message.ReplyTo, holder);
    if (quote == nullptr) {
        delete holder;
        return nullptr;
    }
    holder->setObjectName("quoteHolder");
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(16, 0, 16, 0);
    auto* line = new QFrame(holder);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(2);
    layout->addWidget(line);
    layout->addWidget(quote);
    return holder;
}

}  // namespace

tKovraMensagemIndividualDadosForm::tKovraMensagemIndividualDadosForm(
    tKovraMensagemIndividual& message, const MessagePage& page, QWidget* parent)
    : QDialog(parent), message_(message) {
    setObjectName("tKovraMensagemIndividualDadosForm");
    setWindowTitle("Mensagem");
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setMinimumHeight(400);
    auto* layout = new QVBoxLayout(this);
    if (QWidget* quote = NewQuote(message, page, this)) layout->addWidget(quote);

    auto* leadingLine = new QHBoxLayout;
    leadingCheck_ = new QCheckBox(ToQString("\xCD"
                                            "cone de Abertura"),
                                  this);
    leadingCheck_->setObjectName("leadingCheck");
    leading_ = NewEmojiButton("leadingEmoji", this);
    leadingLine->addWidget(leadingCheck_);
    leadingLine->addWidget(leading_);
    leadingLine->addStretch();
    layout->addLayout(leadingLine);

    auto* textLabel = new QLabel("Mensagem", this);
    layout->addWidget(textLabel);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("text");
    textLabel->setBuddy(text_);
    text_->installEventFilter(this);
    layout->addWidget(text_, 1);

    auto* trailingLine = new QHBoxLayout;
    trailingCheck_ = new QCheckBox(ToQString("\xCD"
                                             "cone de Fechamento"),
                                   this);
    trailingCheck_->setObjectName("trailingCheck");
    trailing_ = NewEmojiButton("trailingEmoji", this);
    trailingLine->addWidget(trailingCheck_);
    trailingLine->addWidget(trailing_);
    trailingLine->addStretch();
    layout->addLayout(trailingLine);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("ok");
    auto* cancel = new QPushButton("&Cancelar", this);
    cancel->setObjectName("cancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    ShowEmoji(true);
    ShowEmoji(false);
    connect(leadingCheck_, &QCheckBox::toggled, this, [this](bool on) { Toggled(true, on); });
    connect(trailingCheck_, &QCheckBox::toggled, this, [this](bool on) { Toggled(false, on); });
    connect(leading_, &QToolButton::clicked, this, [this] { ChooseEmoji(true); });
    connect(trailing_, &QToolButton::clicked, this, [this] { ChooseEmoji(false); });
    resize(480, 420);
    text_->setFocus();
}

void tKovraMensagemIndividualDadosForm::ShowEmoji(bool leading) {
    const int32_t number = leading ? EmojiChoices::Run().Leading : EmojiChoices::Run().Trailing;
    const tRegIDs* row = tIDsBlueEmoji::Instance().FindId(number);
    const QColor colour = PictureTint(PadraoCor().Environment(2));
    (leading ? leading_ : trailing_)
        ->setIcon(row != nullptr ? QIcon(PictureByName(row->ImageName, 32, colour)) : QIcon());
    (leading ? leading_ : trailing_)->setProperty("emoji", number);
    (leading ? leading_ : trailing_)
        ->setAccessibleName((leading ? leadingCheck_ : trailingCheck_)->text() + ": " +
                            ToQString(EmojiName(number)));
}

void tKovraMensagemIndividualDadosForm::Toggled(bool leading, bool on) {
    QToolButton* button = leading ? leading_ : trailing_;
    const bool wasHidden = button->isHidden();
    button->setVisible(on);
    if (on && wasHidden) ChooseEmoji(leading);
}

void tKovraMensagemIndividualDadosForm::ChooseEmoji(bool leading) {
    EmojiChoices& choices = EmojiChoices::Run();
    const int32_t chosen = tFormBlueEmojisSelect::Instance().Choose(
        ToQString(leading ? "\xCD"
                            "cone de Abertura"
                          : "\xCD"
                            "cone de Fechamento"),
        leading ? choices.Leading : choices.Trailing, this);
    if (chosen <= 0) return;
    (leading ? choices.Leading : choices.Trailing) = chosen;
    ShowEmoji(leading);
}

bool tKovraMensagemIndividualDadosForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void tKovraMensagemIndividualDadosForm::accept() {
    const std::optional<std::string> text = CheckedText(kMessageTextField, text_->toPlainText());
    if (!text) return;
    message_.Text = *text;
    message_.LeadingIcon = leadingCheck_->isChecked() ? EmojiChoices::Run().Leading : 0;
    message_.TrailingIcon = trailingCheck_->isChecked() ? EmojiChoices::Run().Trailing : 0;
    const std::string problem = CheckTextMessage(message_);
    if (!problem.empty()) {
        ShowError(problem);
        return;
    }
    QDialog::accept();
}

bool EditTextMessage(tKovraMensagemIndividual& message, const MessagePage& page, QWidget* parent) {
    tKovraMensagemIndividualDadosForm form(message, page, parent);
    return form.exec() == QDialog::Accepted;
}

}  // namespace kovra
