#pragma once
// The thin model under the list grid: it holds no rows. Each row is asked
// from the bound data when the view draws it, through the owner's
// OnItemProperties; the last row filled is kept so that the columns of one
// row are filled once.
//
// The row count is the one taken at the last Sync. The data may change under
// the grid (a load that runs while a request waits): a row past the data's
// current end then shows nothing, the data is never read past its end, and
// the model syncs itself once control returns to the event loop.
//
// The model never calls the data server: the code that changes the data
// tells it with Sync (count or order changed) or RowsChanged.

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "uikit/grid_data.h"

namespace kovra {

// What OnItemProperties fills for a row (texts in cp1252).
struct tGradeItem {
    std::string Caption;                // the first column
    std::vector<std::string> SubItems;  // the other columns, in order
    std::string Picture;                // picture name of the first column, or none
};

struct tGradeColuna {
    int32_t Tag = 0;
    QString Caption;
    int Width = 100;  // design pixels at 96 dpi
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class tGradeModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit tGradeModel(QObject* parent = nullptr);

    // ---- Set by the grid ----------------------------------------------------
    void SetDados(tGradeDados* dados);
    tGradeDados* Dados() const { return dados_; }
    void SetReversed(bool reversed) { reversed_ = reversed; }
    bool Reversed() const { return reversed_; }
    void SetColumns(std::vector<tGradeColuna> columns);
    const std::vector<tGradeColuna>& Columns() const { return columns_; }
    // A new header caption for one column; the rows stay as they are.
    void SetColumnCaption(int column, const QString& caption);
    std::function<void(void* record, tGradeItem& item)> ItemProperties;
    // With check boxes: the record's boolean that the row's check shows.
    std::function<bool*(void* record)> CheckBoxBoolean;
    bool Checkboxes = false;
    // The header picture of a column (the sort keys); empty for none.
    std::function<QPixmap(int column)> HeaderPicture;
    // The colour that pure blue takes in the row pictures (invalid: none).
    QColor IconsColor;
    int PictureSize = 16;

    // ---- Rows ------------------------------------------------------------------
    // Takes the data's count as the row count (a model reset).
    void Sync();
    // The given rows' contents changed.
    void RowsChanged(int first, int last);
    // The record that row shows now, or none past the data's current end.
    void* RecordOfRow(int row) const;
    // The data's index of that record, or -1.
    int32_t RecordIndexOfRow(int row) const;
    // The row that shows data index i (the reversed display counts from the end).
    int RowOfRecordIndex(int32_t i) const;
    // Column text of a row as the owner fills it (cp1252).
    std::string ColumnText(int row, int column) const;
    int ColumnOfTag(int32_t tag) const;

    // ---- QAbstractTableModel -----------------------------------------------------
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The roles of one cell in one pass: the view asks for several at a time.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  signals:
    // The data's count differs from the rows shown; emitted once, queued.
    void DataChangedUnderGrid();

  private:
    const tGradeItem* ItemOfRow(int row) const;
    QString ShownText(int row, int column) const;
    QVariant Picture(int row) const;
    void CheckCount() const;

    tGradeDados* dados_ = nullptr;
    bool reversed_ = false;
    std::vector<tGradeColuna> columns_;
    int rows_ = 0;
    mutable int cachedRow_ = -1;
    mutable const void* cachedRecord_ = nullptr;
    mutable tGradeItem cachedItem_;
    mutable std::vector<QString> cachedTexts_;  // the cached row's columns, converted once
    mutable bool resyncAsked_ = false;
};

}  // namespace kovra
