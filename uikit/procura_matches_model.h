#pragma once
// The search window's list: one line per match, the row's text with the
// matched part in bold (drawn by tProcuraMatchDelegate).

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <vector>

#include "foundation/grid_search.h"

namespace kovra {

class tProcuraMatchesModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    void SetMatches(const std::vector<ProcuraMatch>* matches);
    const ProcuraMatch* MatchAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    const std::vector<ProcuraMatch>* matches_ = nullptr;
};

class tProcuraMatchDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace kovra
