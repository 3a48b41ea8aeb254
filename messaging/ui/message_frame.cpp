#include "messaging/ui/message_frame.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include "messaging/kovra_gerente_conversa.h"
#include "messaging/message_rules.h"

namespace kovra {

tBlocoRegKovraMensagemIndividualFrame::tBlocoRegKovraMensagemIndividualFrame(
    const MessagePage& page, QWidget* parent)
    : QScrollArea(parent), page_(page) {
    setObjectName("messageFrame");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    content_->setObjectName("messageContent");
    setWidget(content_);
    highlight_.setSingleShot(true);
    highlight_.setInterval(kHighlightMs);
    connect(&highlight_, &QTimer::timeout, this, [this] { EndHighlight(); });
}

void tBlocoRegKovraMensagemIndividualFrame::AddRow(int32_t index) {
    auto* row = new tKovraObjVisualPanelPrincipal(page_, index, content_);
    row->show();
    rows_.push_back(row);
}

void tBlocoRegKovraMensagemIndividualFrame::LayOut(int32_t first, int32_t last) {
    for (int32_t i = first; i <= last && i >= 0; ++i)
        AddRow(i);
    PlaceRows();
}

void tBlocoRegKovraMensagemIndividualFrame::Update(int32_t first, int32_t last) {
    for (tKovraObjVisualPanelPrincipal* row : rows_)
        row->RefreshStatus();
    const int32_t shownLast = rows_.empty() ? first - 1 : rows_.back()->Index();
    for (int32_t i = std::max(first, shownLast + 1); i <= last; ++i)
        AddRow(i);
    PlaceRows();
}

int tBlocoRegKovraMensagemIndividualFrame::StackRows(int width) {
    const MessageMeasures measures = MeasuresForWidth(width);
    int top = 0;
    for (tKovraObjVisualPanelPrincipal* row : rows_) {
        if (top > 0) top += kRowSpacing;
        const int height = row->Fit(measures.L, measures.M, width);
        row->setGeometry(0, top, width, height);
        top += height;
    }
    return top + kBottomSpace;
}

int tBlocoRegKovraMensagemIndividualFrame::ScrollBarWidth() const {
    if (style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, verticalScrollBar())) return 0;
    return verticalScrollBar()->sizeHint().width();
}

// The rows take the width left beside the scroll bar when they are taller
// than the view, the whole width otherwise; whatever the frame is shown or
// not, so showing a page built hidden measures nothing again.
void tBlocoRegKovraMensagemIndividualFrame::PlaceRows() {
    const int whole = std::max(0, width() - 2 * frameWidth());
    const int view = std::max(0, height() - 2 * frameWidth());
    int rowsWidth = std::max(0, whole - ScrollBarWidth());
    int rowsHeight = StackRows(rowsWidth);
    if (rowsHeight <= view) {
        rowsWidth = whole;
        rowsHeight = StackRows(rowsWidth);
    }
    content_->resize(rowsWidth, std::max(rowsHeight, view));
}

tKovraObjVisualPanelPrincipal* tBlocoRegKovraMensagemIndividualFrame::RowOf(int32_t index) const {
    for (tKovraObjVisualPanelPrincipal* row : rows_)
        if (row->Index() == index) return row;
    return nullptr;
}

void tBlocoRegKovraMensagemIndividualFrame::ScrollToMessage(int32_t index, bool alignTop,
                                                            bool highlight) {
    tKovraObjVisualPanelPrincipal* row = RowOf(index);
    if (row == nullptr) return;
    Settle();
    if (alignTop)
        verticalScrollBar()->setValue(row->y());
    else
        ensureWidgetVisible(row, 0, 0);
    if (!highlight) return;
    row->Highlight(true);
    highlight_.start();
}

// The scroll bar follows the rows' height once the posted layout requests
// are handled: a row must never count as seen (or be scrolled to) before.
void tBlocoRegKovraMensagemIndividualFrame::Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void tBlocoRegKovraMensagemIndividualFrame::EndHighlight() {
    for (tKovraObjVisualPanelPrincipal* row : rows_)
        row->Highlight(false);
}

int tBlocoRegKovraMensagemIndividualFrame::MarkVisible(tKovraGerenteConversa& conversation) {
    Settle();
    int noted = 0;
    const int scrolled = verticalScrollBar()->value();
    const int visible = viewport()->height();
    for (tKovraObjVisualPanelPrincipal* row : rows_) {
        if (row->Own() || !row->isVisible()) continue;
        if (!tKovraGerenteConversa::SeenOnScreen(row->y() - scrolled, row->height(), visible))
            continue;
        if (conversation.NoteSeen(row->Number())) ++noted;
    }
    return noted;
}

// Another font or style changes the parts' heights: they are measured again.
void tBlocoRegKovraMensagemIndividualFrame::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange) return;
    for (tKovraObjVisualPanelPrincipal* row : rows_)
        row->ForgetMeasures();
    PlaceRows();
}

void tBlocoRegKovraMensagemIndividualFrame::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    PlaceRows();
}

}  // namespace kovra
