/*
 * Serves grid rows to Qt's views on demand: a role request goes from data or multiData to
 * ItemOfRow, which maps the row to a record and lets ItemProperties fill a one-row cache shared by
 * the texts and the row picture. The count told to the view, rows_, moves only in Sync, while
 * record lookups use the live count; a difference leads to one queued DataChangedUnderGrid. Code
 * that edits a record in place must call RowsChanged, because the cache is keyed by row and
 * address and would keep the old texts.
 */
#include "uikit/grid_model.h"

#include <QMetaObject>

#include "foundation/grid_rows.h"
#include "uikit/grid_pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

tGradeModel::tGradeModel(QObject* parent) : QAbstractTableModel(parent) {}

// The pointer is borrowed, so the data must stay alive until another is set. Sync also drops the
// cache, which could otherwise match a new record at an old address.
void tGradeModel::SetDados(tGradeDados* dados) {
    dados_ = dados;
    Sync();
}

void tGradeModel::SetColumns(std::vector<tGradeColuna> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    cachedRow_ = -1;
    endResetModel();
}

void tGradeModel::SetColumnCaption(int column, const QString& caption) {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return;
    if (columns_[static_cast<std::size_t>(column)].Caption == caption) return;
    columns_[static_cast<std::size_t>(column)].Caption = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void tGradeModel::Sync() {
    beginResetModel();
    rows_ = dados_ != nullptr ? dados_->Count() : 0;
    cachedRow_ = -1;
    resyncAsked_ = false;
    endResetModel();
}

void tGradeModel::RowsChanged(int first, int last) {
    cachedRow_ = -1;
    if (rows_ == 0 || columns_.empty()) return;
    // Rows out of range are pulled in: with 10 rows, 8 to 15 becomes 8 to 9, and 12 to 3 becomes 9
    // to 9.
    first = std::clamp(first, 0, rows_ - 1);
    last = std::clamp(last, first, rows_ - 1);
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void tGradeModel::CheckCount() const {
    if (resyncAsked_ || dados_ == nullptr || dados_->Count() == rows_) return;
    // The flag holds until Sync, so a paint that touches many rows queues a single signal. It is
    // queued because a model reset in the middle of a view's paint would invalidate the indexes in
    // use. Nothing is resynced here: rows_ stays as it is until a receiver calls Sync.
    resyncAsked_ = true;
    auto* self = const_cast<tGradeModel*>(this);
    QMetaObject::invokeMethod(
        self, [self] { emit self->DataChangedUnderGrid(); }, Qt::QueuedConnection);
}

int32_t tGradeModel::RecordIndexOfRow(int row) const {
    if (dados_ == nullptr || row < 0) return -1;
    CheckCount();
    const int32_t count = dados_->Count();
    // A row past the data's end (the data shrank under the grid) shows nothing.
    if (row >= count) return -1;
    return GridRecordIndex(row, count, reversed_);
}

void* tGradeModel::RecordOfRow(int row) const {
    const int32_t i = RecordIndexOfRow(row);
    return i < 0 ? nullptr : dados_->At(i);
}

int tGradeModel::RowOfRecordIndex(int32_t i) const {
    if (dados_ == nullptr || i < 0) return -1;
    // The same function serves both directions, so the mapping has to be its own inverse, as count
    // - 1 - i is: among 5 reversed records, row 1 is index 3 and index 3 is row 1.
    return GridRecordIndex(i, dados_->Count(), reversed_);
}

const tGradeItem* tGradeModel::ItemOfRow(int row) const {
    void* record = RecordOfRow(row);
    if (record == nullptr) return nullptr;
    // The record is compared too, since the data can change under the same row number. The item is
    // refilled from blank so that no text of the previous row remains, and the returned pointer
    // describes this row only until another one is asked.
    if (row != cachedRow_ || record != cachedRecord_) {
        cachedItem_ = tGradeItem();
        if (ItemProperties) ItemProperties(record, cachedItem_);
        cachedTexts_.clear();
        cachedRow_ = row;
        cachedRecord_ = record;
    }
    return &cachedItem_;
}

std::string tGradeModel::ColumnText(int row, int column) const {
    const tGradeItem* item = ItemOfRow(row);
    if (item == nullptr || column < 0) return std::string();
    if (column == 0) return item->Caption;
    // Column 0 is the caption, so column 3 reads SubItems[2]. An owner that fills fewer items
    // leaves the remaining columns blank.
    const auto sub = static_cast<std::size_t>(column - 1);
    return sub < item->SubItems.size() ? item->SubItems[sub] : std::string();
}

QString tGradeModel::ShownText(int row, int column) const {
    const tGradeItem* item = ItemOfRow(row);
    if (item == nullptr) return QString();
    // Empty means not yet converted: the caption is pushed even when it is blank, so a converted
    // row has at least one entry.
    if (cachedTexts_.empty()) {
        cachedTexts_.reserve(item->SubItems.size() + 1);
        cachedTexts_.push_back(ToQString(item->Caption));
        for (const std::string& text : item->SubItems)
            cachedTexts_.push_back(ToQString(text));
    }
    const auto at = static_cast<std::size_t>(column);
    return at < cachedTexts_.size() ? cachedTexts_[at] : QString();
}

int tGradeModel::ColumnOfTag(int32_t tag) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].Tag == tag) return static_cast<int>(i);
    }
    return -1;
}

int tGradeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int tGradeModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant tGradeModel::Picture(int row) const {
    if (Checkboxes && CheckBoxBoolean) {
        const bool* checked = CheckBoxBoolean(RecordOfRow(row));
        if (checked == nullptr) return QVariant();
        const QPixmap box =
            GradePicture(*checked ? "GVTCHECKEDBOX" : "GVTCHECKBOX", PictureSize, IconsColor);
        // A null pixmap is turned into an invalid QVariant because a QVariant that holds one is
        // not itself null, and the check state branch in data tests isNull.
        return box.isNull() ? QVariant() : QVariant(box);
    }
    const tGradeItem* item = ItemOfRow(row);
    if (item == nullptr || item->Picture.empty()) return QVariant();
    const QPixmap picture = GradePicture(item->Picture, PictureSize, IconsColor);
    return picture.isNull() ? QVariant() : QVariant(picture);
}

QVariant tGradeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columnCount())
        return QVariant();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return ShownText(index.row(), column);
        case Qt::TextAlignmentRole: {
            const Qt::Alignment alignment = columns_[static_cast<std::size_t>(column)].Alignment;
            // The view's default needs no answer.
            if (alignment == (Qt::AlignLeft | Qt::AlignVCenter)) return QVariant();
            return QVariant::fromValue(alignment);
        }
        case Qt::DecorationRole:
            return column == 0 ? Picture(index.row()) : QVariant();
        case Qt::CheckStateRole: {
            // Without its pictures the check shows as the view's own mark.
            if (column != 0 || !Checkboxes || !CheckBoxBoolean || !Picture(index.row()).isNull())
                return QVariant();
            void* record = RecordOfRow(index.row());
            const bool* checked = record != nullptr ? CheckBoxBoolean(record) : nullptr;
            if (checked == nullptr) return QVariant();
            return *checked ? Qt::Checked : Qt::Unchecked;
        }
        default:
            return QVariant();
    }
}

// Must list the same roles as data: one added there but not here reaches the view cleared.
// Clearing also wipes a value left in the span from an earlier cell.
void tGradeModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    for (QModelRoleData& roleData : roleDataSpan) {
        switch (roleData.role()) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
            case Qt::TextAlignmentRole:
            case Qt::DecorationRole:
            case Qt::CheckStateRole:
                roleData.setData(data(index, roleData.role()));
                break;
            default:
                roleData.clearData();
        }
    }
}

QVariant tGradeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The vertical header and sections out of range get Qt's default, which numbers sections from
    // 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const tGradeColuna& column = columns_[static_cast<std::size_t>(section)];
    switch (role) {
        case Qt::DisplayRole:
            return column.Caption;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(column.Alignment);
        case Qt::DecorationRole: {
            if (!HeaderPicture) return QVariant();
            const QPixmap picture = HeaderPicture(section);
            return picture.isNull() ? QVariant() : QVariant(picture);
        }
        default:
            return QVariant();
    }
}

Qt::ItemFlags tGradeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Without ItemIsUserCheckable, Qt's delegate does not toggle the check mark on a click.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace kovra
