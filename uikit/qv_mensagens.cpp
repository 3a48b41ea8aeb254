/*
 * Builds and runs the modal message dialog. The static functions of qvMensagens choose a button
 * set and go through RunDialog, which constructs the form, places it and waits in exec. The
 * constructor creates the widgets, colours them and lays them out last, because the sizes depend
 * on fonts, captions and text. Clicks reach ButtonPressed by index, which either closes the dialog
 * with a result or unlocks the next button; the closing code travels back through exec to the
 * caller.
 */
#include "uikit/qv_mensagens.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "foundation/message_port.h"
#include "uikit/colour_apply.h"
#include "uikit/colour_mapping.h"
#include "uikit/design_pixels.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"
#include "uikit/qv_panel.h"

namespace kovra {

namespace {

// Design sizes at 96 dpi.
constexpr int kClientWidth = 592;
constexpr int kClientHeight = 167;
constexpr int kPictureColumn = 61;
constexpr int kPictureSize = 32;
constexpr int kTextWidth = 523;
constexpr int kTextHeight = 80;
constexpr int kTextMargin = 16;
constexpr int kBarHeight = 55;
constexpr int kButtonWidth = 113;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 16;
// LayOut takes a place from here by button index, so a set may hold at most three buttons.
constexpr int kButtonLefts[] = {16, 141, 261};

QString ShownText(const QString& text) {
    QString shown = text;
    // The pair goes first: replacing single returns before it would make two line breaks of one.
    // "a\r\nb\rc" becomes "a\nb\nc".
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QString WithoutMnemonic(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

}  // namespace

TqvMensagensForm::TqvMensagensForm(char kind, const QString& text, int buttonSet, bool highlight,
                                   QWidget* parent, const tObjPadraoCor& patterns)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("qvMensagens"));
    setModal(true);
    setWindowTitle(ToQString(MessageKindTitle(kind)));

    messageArea_ = new tQvPanel(qvpnEst20Normal, this);
    messageArea_->setObjectName(QStringLiteral("messageArea"));
    buttonBar_ = new tQvPanel(qvpnEst20Buttons, this);
    buttonBar_->setObjectName(QStringLiteral("buttonBar"));
    picture_ = new QLabel(messageArea_);
    picture_->setObjectName(QStringLiteral("picture"));
    picture_->setAlignment(Qt::AlignCenter);
    // A picture has no words for a screen reader, so the title stands in to tell the kind of
    // message.
    picture_->setAccessibleDescription(windowTitle());
    text_ = new QLabel(ShownText(text), messageArea_);
    text_->setObjectName(QStringLiteral("text"));
    // Without this QLabel guesses the format, and a message holding something like "<b>" could be
    // rendered as rich text instead of shown as it is.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BuildButtons(buttonSet);

    const int environment = MessageEnvironment(kind, highlight);
    ApplyPadraoCor(this, true, 0, nullptr, environment, patterns);
    // The tint comes from the same environment that coloured the dialog, so the picture matches
    // its background for normal and highlighted messages alike.
    const QColor tint = PictureTint(patterns.Environment(environment));
    picture_->setPixmap(
        PictureByName(MessageKindPicture(kind), DesignPixels(kPictureSize, this), tint));
    LayOut();
}

void TqvMensagensForm::BuildButtons(int buttonSet) {
    // set_ and buttons_ keep the same order and length; ButtonPressed depends on this to find a
    // button's specification by its index.
    set_ = MessageButtonSet(buttonSet);
    for (std::size_t i = 0; i < set_.size(); ++i) {
        const MessageButton& spec = set_[i];
        auto* button = new QPushButton(ToQString(spec.Caption), buttonBar_);
        button->setObjectName(QStringLiteral("button%1").arg(i + 1));
        button->setAccessibleName(WithoutMnemonic(button->text()));
        button->setDefault(spec.IsDefault);
        button->setEnabled(!spec.StartsDisabled);
        // The lambda keeps its own copy of the index, since the loop variable is gone by the time
        // a click arrives.
        const int index = static_cast<int>(i);
        connect(button, &QPushButton::clicked, this, [this, index] { ButtonPressed(index); });
        buttons_.push_back(button);
        if (spec.IsDefault) button->setFocus();
    }
}

// An index out of range gives null, which lets ButtonPressed ask for the button after the last
// one.
QPushButton* TqvMensagensForm::Button(int index) const {
    return index >= 0 && index < static_cast<int>(buttons_.size())
               ? buttons_[static_cast<std::size_t>(index)]
               : nullptr;
}

void TqvMensagensForm::ButtonPressed(int index) {
    const MessageButton& spec = set_[static_cast<std::size_t>(index)];
    switch (spec.Result) {
        case MessageButtonResult::Ok:
            done(QDialog::Accepted);
            return;
        case MessageButtonResult::Cancel:
            done(QDialog::Rejected);
            return;
        case MessageButtonResult::Confirm:
            // A confirming button leaves the dialog open and unlocks its right neighbour: pressing
            // button 0 enables button 1 and disables button 0. The focus moves before the pressed
            // button is disabled, because Qt would otherwise pass it on along the tab order.
            if (QPushButton* next = Button(index + 1)) {
                next->setEnabled(true);
                next->setFocus();
            }
            Button(index)->setEnabled(false);
            return;
    }
}

// QDialog sends both Escape and a window close here. A cancel-key button with the result Ok closes
// as Accepted; one with Cancel or Confirm closes as Rejected, as does a set without a cancel key.
void TqvMensagensForm::reject() {
    for (const MessageButton& spec : set_) {
        if (spec.IsCancelKey) {
            done(spec.Result == MessageButtonResult::Ok ? QDialog::Accepted : QDialog::Rejected);
            return;
        }
    }
    done(QDialog::Rejected);
}

void TqvMensagensForm::LayOut() {
    // Buttons at their design places, wider when their captions need it.
    int buttonHeight = DesignPixels(kButtonHeight, this);
    int right = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        QPushButton* button = buttons_[i];
        const QSize hint = button->sizeHint();
        const int width = std::max(DesignPixels(kButtonWidth, this), hint.width());
        buttonHeight = std::max(buttonHeight, hint.height());
        // A button moves right only when its left neighbour needs the room. At 96 dpi with normal
        // widths the first ends at 129, so the second stays at 141 (129 + 7 is less); a first
        // button 150 wide ends at 166 and pushes the second to 173.
        const int left =
            std::max(DesignPixels(kButtonLefts[i], this), right + DesignPixels(7, this));
        button->setGeometry(left, DesignPixels(kButtonTop, this), width, buttonHeight);
        right = left + width;
    }
    // The common height is known only after every caption has been measured, hence a second pass.
    for (QPushButton* button : buttons_)
        button->resize(button->width(), buttonHeight);

    const int textLeft = DesignPixels(kPictureColumn, this);
    const int margin = DesignPixels(kTextMargin, this);
    text_->setGeometry(textLeft, margin, DesignPixels(kTextWidth, this),
                       DesignPixels(kTextHeight, this));
    picture_->setGeometry(0, margin, textLeft, DesignPixels(kPictureSize, this));
    GrowToFitText();

    // QRect's bottom() is the last row inside, so 1 is added. An ungrown text gives 16 + 80 + 16 =
    // 112, and with the bar's 55 that makes the design height of 167.
    const int areaHeight = text_->geometry().bottom() + 1 + margin;
    // The bar keeps the 30 design pixels around its buttons: a button 40 high makes it 70 high at
    // 96 dpi.
    const int barHeight = std::max(DesignPixels(kBarHeight, this),
                                   DesignPixels(kBarHeight - kButtonHeight, this) + buttonHeight);
    const int width = std::max({DesignPixels(kClientWidth, this),
                                text_->geometry().right() + 1 + DesignPixels(8, this),
                                right + DesignPixels(kButtonLefts[0], this)});
    messageArea_->setGeometry(0, 0, width, areaHeight);
    buttonBar_->setGeometry(0, areaHeight, width, barHeight);
    setFixedSize(width, std::max(areaHeight + barHeight, DesignPixels(kClientHeight, this)));
}

// Measures the text wrapped at the label's present width, with a height limit too large to matter,
// and adds the width of one "A" and one line as slack. The label only grows: with a measured
// height of 80 and lines of 16, a label 80 high becomes 96. Width grows mainly for a word too long
// to wrap.
void TqvMensagensForm::GrowToFitText() {
    const QFontMetrics metrics(text_->font());
    const QRect label = text_->geometry();
    const QRect measured = metrics.boundingRect(QRect(0, 0, label.width(), 1 << 20),
                                                Qt::TextWordWrap | Qt::AlignLeft, text_->text());
    const int growWidth =
        measured.width() + metrics.horizontalAdvance(QLatin1Char('A')) - label.width();
    const int growHeight = measured.height() + metrics.height() - label.height();
    text_->resize(label.width() + std::max(0, growWidth), label.height() + std::max(0, growHeight));
}

void TqvMensagensForm::Place(int top, int left) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Before the first show the frame geometry may not include the title bar, so the size used is
    // at least that of the dialog itself.
    const QSize frame = frameGeometry().size().expandedTo(size());
    // Each coordinate is decided on its own. On an available area of 1920 x 1040 starting at 0,0,
    // a 592 x 167 frame is centred at 664, 436.
    const int x = left >= 0 ? left : available.x() + (available.width() - frame.width()) / 2;
    const int y = top >= 0 ? top : available.y() + (available.height() - frame.height()) / 2;
    move(x, y);
}

namespace {

int RunDialog(char kind, std::string_view text, int set, bool highlight, int top, int left) {
    // The active window becomes the parent, so the dialog stays above it; with no active window
    // the parent is null.
    TqvMensagensForm form(kind, ToQString(text), set, highlight, QApplication::activeWindow());
    form.Place(top, left);
    return form.exec();
}

}  // namespace

void qvMensagens::Show(char kind, std::string_view text, bool highlight, int top, int left) {
    RunDialog(kind, text, 0, highlight, top, left);
}

bool qvMensagens::Ask(char kind, std::string_view text, bool highlight, int top, int left) {
    return RunDialog(kind, text, 1, highlight, top, left) == QDialog::Accepted;
}

bool qvMensagens::AskWithCare(char kind, std::string_view text, bool highlight, int top, int left,
                              bool doubleCheck) {
    return RunDialog(kind, text, doubleCheck ? 3 : 2, highlight, top, left) == QDialog::Accepted;
}

}  // namespace kovra
