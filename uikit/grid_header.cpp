/*
 * Draws the grid's column headings, either by handing a section to Qt or by painting it flat from
 * the look's colours. Each paint asks Patterned and HasHeaderHook which way to go; PaintFlat then
 * lays down background, dividers, picture and caption, fetching the last two from the attached
 * model by role. The look is held by pointer and read at paint time, so it must outlive the
 * header, and changing it does not cause a repaint by itself.
 */
#include "uikit/grid_header.h"

#include <QPainter>
#include <QPixmap>

#include "uikit/design_pixels.h"

namespace kovra {

tGradeHeader::tGradeHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // A QHeaderView created on its own starts with sections that ignore clicks.
    setSectionsClickable(true);
    setHighlightSections(false);
    setObjectName("GradeHeader");
    setAccessibleName("Colunas");
}

// A header follows the colour pattern whenever the pattern gives it a
// colour, in either style; without one it keeps the platform's look.
bool tGradeHeader::Patterned() const {
    return look_ != nullptr && (look_->HeaderStyle == tGradeHeaderStyle::qvgvtHeaderStyle20 ||
                                look_->HeaderColor.isValid());
}

void tGradeHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // An empty std::function throws when called, so HasHeaderHook is tested before it is asked.
    if (!Patterned() && !(HasHeaderHook && HasHeaderHook())) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    PaintFlat(painter, rect, logicalIndex);
}

void tGradeHeader::PaintFlat(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // With only a hook present look_ may be null. This flag guards the colour and width reads
    // below; the font line tests the pointer itself.
    const bool flat = Patterned();
    QColor brush = flat && look_->HeaderColor.isValid() ? look_->HeaderColor
                                                        : palette().color(QPalette::Button);
    QFont font = look_ != nullptr && look_->HeaderFontSet ? look_->HeaderFont : this->font();
    // The hook changes brush and font through references, so it has to run before either is used.
    if (OnHeaderColumnDraw)
        OnHeaderColumnDraw(TagOfSection ? TagOfSection(logicalIndex) : 0, brush, font);

    painter->save();
    painter->fillRect(rect, brush);
    const QColor divider = flat && look_->HeaderDividersColor.isValid()
                               ? look_->HeaderDividersColor
                               : palette().color(QPalette::Mid);
    const int width = std::max(1, flat ? look_->HeaderDividersWidth : 1);
    // QRect::right() is the last pixel inside: for a section 100 wide starting at 0, a width of 2
    // covers pixels 98 and 99.
    painter->fillRect(QRect(rect.right() - width + 1, rect.top(), width, rect.height()), divider);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), divider);

    const int margin = DesignPixels(4, this);
    QRect text = rect.adjusted(margin, 0, -margin - width, 0);
    const QVariant decoration =
        model() != nullptr ? model()->headerData(logicalIndex, orientation(), Qt::DecorationRole)
                           : QVariant();
    const QPixmap picture = decoration.value<QPixmap>();
    if (!picture.isNull()) {
        // The size is in logical pixels: a 32 pixel picture at ratio 2 counts as 16, sits 4 below
        // the top of a section 24 high, and with a margin of 4 moves the text from 4 to 24.
        const QSize size = picture.deviceIndependentSize().toSize();
        painter->drawPixmap(text.left(), rect.top() + (rect.height() - size.height()) / 2, picture);
        text.setLeft(text.left() + size.width() + margin);
    }
    const QColor fontColour = flat && look_->HeaderFontColor.isValid()
                                  ? look_->HeaderFontColor
                                  : palette().color(QPalette::ButtonText);
    painter->setPen(fontColour);
    painter->setFont(font);
    const QString caption =
        model() != nullptr
            ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
            : QString();
    const auto alignment =
        model() != nullptr ? model()
                                 ->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole)
                                 .value<Qt::Alignment>()
                           : Qt::Alignment(Qt::AlignLeft);
    // The caption is shortened with the painter's font metrics, so setFont has to come first.
    painter->drawText(text,
                      static_cast<int>((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                      painter->fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
    painter->restore();
}

}  // namespace kovra
