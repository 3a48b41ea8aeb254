/*
 * Presents a borrowed vector of matches as a list and paints each line in three runs, the middle
 * one bold. The delegate gets the match itself from the model through MatchAt, since the display
 * text doesn't say which part matched.
 */
#include "uikit/procura_matches_model.h"

#include <QApplication>
#include <QPainter>

#include "uikit/qt_text.h"

namespace kovra {

// The vector isn't copied: it must outlive its use here, and this must be called again after it
// changes so that views reread it.
void tProcuraMatchesModel::SetMatches(const std::vector<ProcuraMatch>* matches) {
    beginResetModel();
    matches_ = matches;
    endResetModel();
}

const ProcuraMatch* tProcuraMatchesModel::MatchAt(int row) const {
    // Row -1, which an invalid index gives, answers null like any row out of range.
    if (matches_ == nullptr || row < 0 || row >= static_cast<int>(matches_->size())) return nullptr;
    return &(*matches_)[static_cast<std::size_t>(row)];
}

int tProcuraMatchesModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a line, and lines have no children.
    return parent.isValid() || matches_ == nullptr ? 0 : static_cast<int>(matches_->size());
}

QVariant tProcuraMatchesModel::data(const QModelIndex& index, int role) const {
    const ProcuraMatch* match = MatchAt(index.row());
    if (match == nullptr || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QVariant();
    return ToQString(match->Text);
}

void tProcuraMatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // An index from another model, such as a proxy, fails the cast and is painted the standard
    // way.
    const auto* model = qobject_cast<const tProcuraMatchesModel*>(index.model());
    const ProcuraMatch* match = model != nullptr ? model->MatchAt(index.row()) : nullptr;
    if (match == nullptr) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // With the text emptied, the style draws only background, selection and focus; the runs are
    // painted on top.
    plain.text.clear();
    QStyle* style = plain.widget != nullptr ? plain.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);

    const ProcuraLineRuns runs = SplitProcuraLine(*match);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &plain, plain.widget);
    QFont bold = option.font;
    bold.setBold(true);
    for (const auto& [text, font] :
         {std::pair{runs.Before, option.font}, std::pair{runs.Bold, bold},
          std::pair{runs.After, option.font}}) {
        const QString shown = ToQString(text);
        painter->setFont(font);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
        // Each run is measured in its own font: from left edge 4, a first run 30 wide puts the
        // bold one at 34.
        area.setLeft(area.left() + QFontMetrics(font).horizontalAdvance(shown));
    }
    painter->restore();
}

}  // namespace kovra
