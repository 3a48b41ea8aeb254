#include "messaging/ui/message_frame.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "messaging/kovra_gerente_conversa.h"
#include "messaging/message_rules.h"

namespace kovra {

tBlocoRegKovraMensagemIndividualFrame::tBlocoRegKovraMensagemIndividualFrame(
    const MessagePage& page, QWidget* parent)
    : QScrollArea(parent), page_(page) {
    setObjectName("messageFrame");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    content_->setObjectName("messageContent");
    layout_ = new QVBoxLayout(content_);
    layout_->setContentsMargins(0, 0, 0, 10);
    layout_->setSpacing(1);
    layout_->addStretch();
    setWidget(content_);
    highlight_.setSingleShot(true);
    highlight_.setInterval(kHighlightMs);
    connect(&highlight_, &QTimer::timeout, this, [this] { EndHighlight(); });
}

int tBlocoRegKovraMensagemIndividualFrame::Width() const {
    const int own = viewport()->width();
    if (isVisible() || parentWidget() == nullptr) return own;
    return std::max(own, parentWidget()->width() - 86);
}

void tBlocoRegKovraMensagemIndividualFrame::AddRow(int32_t index) {
    auto* row = new tKovraObjVisualPanelPrincipal(page_, index, content_);
    const MessageMeasures measures = MeasuresForWidth(Width());
    row->Fit(measures.L, measures.M);
    layout_->insertWidget(layout_->count() - 1, row);
    row->show();
    rows_.push_back(row);
}

void tBlocoRegKovraMensagemIndividualFrame::LayOut(int32_t first, int32_t last) {
    for (int32_t i = first; i <= last && i >= 0; ++i)
        AddRow(i);
    layout_->activate();
}

void tBlocoRegKovraMensagemIndividualFrame::Update(int32_t first, int32_t last) {
    for (tKovraObjVisualPanelPrincipal* row : rows_)
        row->RefreshStatus();
    const int32_t shownLast = rows_.empty() ? first - 1 : rows_.back()->Index();
    for (int32_t i = std::max(first, shownLast + 1); i <= last; ++i)
        AddRow(i);
    layout_->activate();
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

// Rows just added have no place until the layout requests are handled: a
// row must never count as seen (or be scrolled to) before it has one.
void tBlocoRegKovraMensagemIndividualFrame::Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout_->activate();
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

void tBlocoRegKovraMensagemIndividualFrame::FitRows() {
    const MessageMeasures measures = MeasuresForWidth(Width());
    for (tKovraObjVisualPanelPrincipal* row : rows_)
        row->Fit(measures.L, measures.M);
}

void tBlocoRegKovraMensagemIndividualFrame::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    FitRows();
}

}  // namespace kovra
