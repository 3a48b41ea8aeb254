#pragma once
// tBlocoRegKovraMensagemIndividualFrame: the scrolling area that holds the
// rows of one page of messages. A page is laid out while the frame is still
// hidden; the message manager shows it whole and drops the previous one. The
// row measures follow the frame's width: the status column a tenth of it (at
// least 38 pixels), the box three fifths of the rest.

#include <QScrollArea>
#include <QTimer>
#include <cstdint>
#include <vector>

#include "messaging/ui/message_row.h"

namespace kovra {

class tKovraGerenteConversa;

class tBlocoRegKovraMensagemIndividualFrame : public QScrollArea {
    Q_OBJECT
  public:
    static constexpr int kHighlightMs = 1500;

    tBlocoRegKovraMensagemIndividualFrame(const MessagePage& page, QWidget* parent);

    // Builds the rows of messages first..last (indexes from 0).
    void LayOut(int32_t first, int32_t last);
    // Adds the rows of the range that are missing (messages added at the
    // end) and refreshes the status of the others.
    void Update(int32_t first, int32_t last);
    void ScrollToMessage(int32_t index, bool alignTop, bool highlight);
    // Notes as seen each message of others whose top is inside the view and
    // whose middle is above its bottom edge. Answers how many were noted.
    int MarkVisible(tKovraGerenteConversa& conversation);

    const std::vector<tKovraObjVisualPanelPrincipal*>& Rows() const { return rows_; }
    tKovraObjVisualPanelPrincipal* RowOf(int32_t index) const;
    const MessagePage& Page() const { return page_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    static constexpr int kRowSpacing = 1;
    static constexpr int kBottomSpace = 10;

    void AddRow(int32_t index);
    // Rows one under the other at that width; answers the height they take.
    int StackRows(int width);
    void PlaceRows();
    int ScrollBarWidth() const;
    void Settle();
    void EndHighlight();

    MessagePage page_;
    QWidget* content_;
    std::vector<tKovraObjVisualPanelPrincipal*> rows_;
    QTimer highlight_;
};

}  // namespace kovra
