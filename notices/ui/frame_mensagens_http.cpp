/*
 * Lays out one panel per notice in a scroll area and keeps each panel as high as its wrapped text.
 * A start call hands Receiver's callback to the notices thread; the callback queues the block to
 * the UI thread, where ShowNotices builds the panels. Width changes pass down from the scroll area
 * to the panels, which then measure again. Text colour, tint and picture source are read while a
 * panel is built, so they must be set before the block is shown.
 */
#include "notices/ui/frame_mensagens_http.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "foundation/id_tables.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

// FitHeight subtracts this width too, which is right only while the panel's layout has no margins
// or spacing.
constexpr int kPictureColumn = 36;
constexpr int kPictureSize = 32;
constexpr int kMinimumHeight = 34;
constexpr int kFontPixels = 17;

// One notice: the picture column and the text, as high as the wrapped text.
class NoticePanel : public QFrame {
  public:
    NoticePanel(const QPixmap& picture, const QString& text, const QString& kindCaption,
                QWidget* parent)
        : QFrame(parent) {
        setObjectName("notice");
        auto* pictureLabel = new QLabel(this);
        pictureLabel->setFixedWidth(kPictureColumn);
        pictureLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        pictureLabel->setPixmap(picture);
        pictureLabel->setAccessibleDescription(kindCaption);
        text_ = new QTextEdit(this);
        text_->setObjectName("noticeText");
        text_->setReadOnly(true);
        text_->setFrameShape(QFrame::NoFrame);
        text_->setLineWrapMode(QTextEdit::WidgetWidth);
        text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text_->setPlainText(text);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(pictureLabel);
        layout->addWidget(text_, 1);
        // This width is provisional; resizeEvent measures again once the layout has assigned the
        // real one.
        FitHeight(width());
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        FitHeight(width());
    }

  private:
    // A panel 300 wide wraps its text at 264; a document 50 high then gives 52, and one 20 high
    // gives 22, raised to 34. Fixing the height from resizeEvent causes another resize, but the
    // unchanged width yields the same height, so the cycle ends.
    void FitHeight(int panelWidth) {
        // A negative text width would turn wrapping off.
        const int textWidth = std::max(1, panelWidth - kPictureColumn);
        text_->document()->setTextWidth(textWidth);
        const int textHeight = static_cast<int>(text_->document()->size().height()) + 2;
        setFixedHeight(std::max(kMinimumHeight, textHeight));
    }

    QTextEdit* text_ = nullptr;
};

// date, three blanks and the time (left out when blank), two line breaks, the text.
QString NoticeText(const tBlocoMensHTTP& notices, int32_t i) {
    std::string shown = notices.DateOf(i);
    const std::string time = notices.TimeOf(i);
    if (time.find_first_not_of(' ') != std::string::npos) shown += "   " + time;
    std::string text = notices.TextOf(i);
    shown += "\n\n" + text;
    QString result = ToQString(shown);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

}  // namespace

TFrameMensagensHTTP::TFrameMensagensHTTP(QWidget* parent) : QScrollArea(parent) {
    setObjectName("mensagensHttp");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont shown = font();
    shown.setPixelSize(kFontPixels);
    setFont(shown);
    content_ = new QWidget;
    panels_ = new QVBoxLayout(content_);
    panels_->setContentsMargins(0, 0, 0, 0);
    panels_->setSpacing(2);
    // Holds the content's minimum height at what its panels need, so the area scrolls instead of
    // squeezing them.
    panels_->setSizeConstraint(QLayout::SetMinimumSize);
    // The stretch stays last and takes the spare height, which keeps a few panels at the top.
    panels_->addStretch(1);
    setWidget(content_);
}

TFrameMensagensHTTP::~TFrameMensagensHTTP() {
    if (thread_) thread_->Stop();
}

tMensagensHTTPThread::Deliver TFrameMensagensHTTP::Receiver() {
    // Runs on the notices thread while the frame exists (its destructor
    // stops the thread first); the block is shown on the UI thread.
    return [this](std::unique_ptr<tBlocoMensHTTP> notices) {
        // A lambda holding a unique_ptr could not be copied; shared ownership keeps the queued
        // call copyable.
        std::shared_ptr<tBlocoMensHTTP> block(std::move(notices));
        QMetaObject::invokeMethod(
            this, [this, block] { ShowNotices(*block); }, Qt::QueuedConnection);
    };
}

void TFrameMensagensHTTP::StartKovraNotices(std::string ownDate,
                                            const std::vector<std::string>& arguments,
                                            const WebSiteSettings& site) {
    // Unqualified, the name would find this member and hide the free function.
    thread_ = kovra::StartKovraNotices(Receiver(), std::move(ownDate), arguments, site);
}

void TFrameMensagensHTTP::StartNotices(int32_t program, std::string ownDate, bool versionCheckOnly,
                                       const WebSiteSettings& site) {
    thread_ = kovra::StartNotices(Receiver(), program, std::move(ownDate), versionCheckOnly, site);
}

// May turn true before the notices are visible, since ShowNotices can still be waiting in the
// event loop.
bool TFrameMensagensHTTP::NoticesIdle() const {
    return !thread_ || thread_->Finished();
}

void TFrameMensagensHTTP::ShowNotices(const tBlocoMensHTTP& notices) {
    const tIDsMensTipo& kinds = tIDsMensTipo::Instance();
    for (int32_t i = 0; i < notices.Count(); ++i) {
        const int16_t kind = notices.KindOf(i);
        const QPixmap picture =
            pictures_ ? pictures_(kinds.PictureOf(kind), kPictureSize, tint_) : QPixmap();
        auto* panel = new NoticePanel(picture, NoticeText(notices, i),
                                      ToQString(kinds.TextOf(kind)), content_);
        // The colour is invalid until ApplyColours has run; until then panels keep the inherited
        // palette.
        if (text_.isValid()) {
            QPalette palette = panel->palette();
            palette.setColor(QPalette::Text, text_);
            palette.setColor(QPalette::WindowText, text_);
            panel->setPalette(palette);
        }
        // Each insertion pushes the earlier panels down, so the block's last notice ends at the
        // top.
        panels_->insertWidget(0, panel);
    }
}

int TFrameMensagensHTTP::NoticeCount() const {
    // The closing stretch is a layout item too and is not counted.
    return panels_->count() - 1;
}

void TFrameMensagensHTTP::ApplyColours(const QColor& background, const QColor& text,
                                       const QColor& tint) {
    text_ = text;
    tint_ = tint;
    QPalette palette = content_->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    content_->setPalette(palette);
    content_->setAutoFillBackground(true);
    viewport()->setPalette(palette);
}

void TFrameMensagensHTTP::wheelEvent(QWheelEvent* event) {
    // The division drops part notches: 240 gives 2 and scrolls up two single steps, while 60 gives
    // 0 and is left to the base class.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) {
        QScrollArea::wheelEvent(event);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() - notches * bar->singleStep());
    event->accept();
}

}  // namespace kovra
