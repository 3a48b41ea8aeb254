/*
 * Lists the records of a store block in a grid and keeps the two pages below it in step with the
 * focused row. The grid hands out raw record pointers, which FieldsOfRecord turns into fields for
 * the row texts and the department picture. Selection changes end in FollowSelection, which asks
 * Selected for the record and refills the observations, the download history and the tab icon.
 * Clicks and grid keys are passed on to the owner, except copying the key, which is done here.
 * After changing the block the owner has to call Refresh.
 */
#include "filestore/ui/store_movimento_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dataclient/record_header.h"
#include "filestore/ui/hist_download_frame.h"
#include "filestore/ui/routed_grid.h"
#include "foundation/date_time.h"
#include "foundation/file_store_codes.h"
#include "foundation/obj_padrao_cor.h"
#include "foundation/text_rules.h"
#include "uikit/colour_mapping.h"
#include "uikit/grade_vt.h"
#include "uikit/picture_button.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

using Self = TBlocoRegQdArquivosDiversosStoreMovimentoFrame;
using Store = tBlocoRegQdArquivosDiversosStore;

// Sort modes of the first eleven columns.
constexpr int32_t kColumnSortModes[] = {
    Store::kByArquivoId,   Store::kByDescricao,    Store::kByDescricaoAux, Store::kByReferenciaAux,
    Store::kByReference,   Store::kByDepartamento, Store::kByPosting,      Store::kByUsuarioId,
    Store::kByUsuarioNome, Store::kByGrupo,        Store::kByFileName};

std::string PostingText(double when) {
    return DateText(false, when) + "  " + TimeTextMs(when);
}

}  // namespace

// The block is held by reference and read at each paint and selection, so it must outlive the
// frame.
Self::TBlocoRegQdArquivosDiversosStoreMovimentoFrame(Store& store, int environment, QWidget* parent)
    : QFrame(parent), store_(store), environment_(environment) {
    setObjectName("TBlocoRegQdArquivosDiversosStoreMovimentoFrame");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BuildGrid();
    layout->addWidget(grid_, 3);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("paginas");
    observacoes_ = new QPlainTextEdit(pages_);
    observacoes_->setObjectName("observacoes");
    observacoes_->setAccessibleName(
        ToQString("Observa\xE7\xF5"
                  "es"));
    observacoes_->setReadOnly(true);
    observacoes_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pages_->addTab(observacoes_, ToQString("Observa\xE7\xF5"
                                           "es"));
    downloads_ = new TListaQdArqDivStoreHistDownLoadFrame(pages_);
    downloads_->setObjectName("downloads");
    pages_->addTab(downloads_, "Downloads");
    layout->addWidget(pages_, 1);

    auto* buttons = new QHBoxLayout;
    alterarUpload_ = PictureButton("alterarUpload", "Alterar &Upload", "BLUE_UPLOAD", this);
    download_ = PictureButton("download", "&Download", "BLUE_DOWNLOAD", this);
    copiarChave_ = PictureButton("copiarChave", "Copiar C&have", "BLUE_CHAVE", this);
    gerarAnuncio_ = PictureButton("gerarAnuncio", "Gerar An\xFAncio", "BLUE_ANUNCIO", this);
    for (QPushButton* button : {alterarUpload_, download_, copiarChave_, gerarAnuncio_})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(alterarUpload_, &QPushButton::clicked, this, [this] {
        if (OnChangeUpload) OnChangeUpload();
    });
    connect(download_, &QPushButton::clicked, this, [this] {
        if (OnDownload) OnDownload();
    });
    connect(gerarAnuncio_, &QPushButton::clicked, this, [this] {
        if (OnAnnounce) OnAnnounce();
    });
    connect(copiarChave_, &QPushButton::clicked, this, &Self::CopyKey);
    gerarAnuncio_->hide();
    SetEditing(false);
    // Selection reports during BuildGrid were dropped because downloads_ was still null, so the
    // pages get their first content here.
    FollowSelection();
}

// The grid is a child widget, deleted only by the QWidget destructor, when this class's own
// members are gone. Unbinding here detaches it from the block while the frame is still whole.
Self::~TBlocoRegQdArquivosDiversosStoreMovimentoFrame() {
    grid_->Unbind();
}

void Self::BuildGrid() {
    grid_ = new tRoutedGrid(this);
    grid_->setObjectName("arquivos");
    grid_->setAccessibleName("Arquivos");
    grid_->SetColumns({{1, "ID", 100},
                       {2, ToQString("Descri\xE7\xE3o"), 250},
                       {3, ToQString("Descri\xE7\xE3o Auxiliar"), 150},
                       {4, ToQString("Refer\xEAncia Auxiliar"), 120},
                       {5, ToQString("Refer\xEAncia Data"), 110},
                       {6, "Departamento", 130},
                       {7, "Data de Postagem", 150, Qt::AlignCenter},
                       {8, ToQString("Usu\xE1rio ID"), 100, Qt::AlignRight | Qt::AlignVCenter},
                       {9, ToQString("Usu\xE1rio Nome"), 150},
                       {10, "Grupo Especial", 100},
                       {11, "Nome do Arquivo", 150},
                       {12, "Kovra Postagem", 200}});
    // This position counts from 0 while the column tags count from 1, so the column with tag 2 is
    // meant.
    grid_->SetSlackColumn(1);  // "Descri\xE7\xE3o"
    // Tag 1 takes entry 0, kByArquivoId, and tag 11 takes entry 10, kByFileName. Column 12 has no
    // sort mode, and a bound of 12 would read past the table.
    for (int32_t column = 1; column <= 11; ++column)
        grid_->InfoColunas.Add(column, kColumnSortModes[column - 1]);
    grid_->OnItemProperties = [this](void* record, tGradeItem& item) { FillRow(record, item); };
    grid_->OnGradeAlterada = [this] { FollowSelection(); };
    // The department's caption goes with its picture.
    grid_->OnItemColumnDraw = [this](void* record, int, int32_t tag, QStyleOptionViewItem& option) {
        // Tag 6 is the department column; the other cells are left as the grid prepared them.
        const tQdArqDivStoreCampos* r = tag == 6 ? FieldsOfRecord(record) : nullptr;
        if (r == nullptr) return;
        const QColor tint = PictureTint(PadraoCor().Environment(environment_));
        option.icon =
            PictureByName(tIDsArqDivDepto::Instance().ImageNameOf(r->Departamento), 16, tint);
        // Qt styles draw option.icon only when this flag is set.
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.decorationSize = QSize(16, 16);
    };
    // Wrapped rather than copied, so the owner may set OnInclude after the frame is built; a copy
    // taken here would be empty for good. The same holds for OnChange and OnDelete.
    grid_->Include = [this] {
        if (OnInclude) OnInclude();
    };
    grid_->Change = [this] {
        if (OnChange) OnChange();
    };
    grid_->Remove = [this] {
        if (OnDelete) OnDelete();
    };
    // Bound after the callbacks are set, so they are in place when the grid first asks for rows.
    // The connection below comes later still, because a Qt view gets a new selection model
    // whenever its model is set.
    grid_->Bind(store_);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { FollowSelection(); });
}

// Finds the record's index from its distance to the first one: a pointer 2 * kRecordSize bytes
// past At(0) is record 2. This holds only for pointers into the block as it is now, with its
// records lying one after another. A null record, or a block without a first record, gives null.
const tQdArqDivStoreCampos* Self::FieldsOfRecord(const void* record) const {
    const char* first = store_.At(0);
    if (record == nullptr || first == nullptr) return nullptr;
    const auto offset = static_cast<const char*>(record) - first;
    return store_.FieldsAt(static_cast<int32_t>(offset / Store::kRecordSize));
}

void Self::FillRow(void* record, tGradeItem& item) const {
    const tQdArqDivStoreCampos* r = FieldsOfRecord(record);
    if (r == nullptr) return;
    const auto& departments = tIDsArqDivDepto::Instance();
    std::string announced;
    // A date of 0 means not announced and leaves the cell empty instead of showing a zero date.
    if (r->DataAnuncio != 0) {
        announced = DateText(false, r->DataAnuncio) + "  " + TimeText(false, r->DataAnuncio) +
                    "  Usu\xE1rio " + std::to_string(r->UsuarioAnuncio);
    }
    // Caption fills column 1 and the eleven SubItems fill columns 2 to 12 in order. A column
    // inserted in BuildGrid needs its text at the same place here, and moves the sort modes and
    // the tag tested for the department picture.
    item.Caption = std::to_string(r->ArquivoId);
    item.SubItems = {Trim(r->Descricao),
                     Trim(r->DescricaoAux),
                     Trim(r->ReferenciaAux),
                     ReferenceText(*r),
                     departments.TextOf(r->Departamento),
                     PostingText(r->DataPostagem),
                     r->UsuarioId != 0 ? std::to_string(r->UsuarioId) : std::string(),
                     Trim(r->UsuarioNome),
                     tIDsArqDivGrupo::Instance().TextOf(r->Grupo),
                     store_.ServerFileName(*r, false),
                     announced};
}

TGradeVT& Self::Grid() const {
    return *grid_;
}

void Self::Refresh() {
    grid_->Refresh();
    FollowSelection();
}

bool Self::SelectKey(const std::string& key) {
    const int32_t at = store_.PositionOfKey(Trim(key));
    // A blank key is refused whatever position the lookup gave, so it cannot select a record that
    // has no key.
    if (at < 0 || Trim(key).empty()) return false;
    // The position counts records in the block, while the grid orders them by the chosen sort, so
    // it is translated to a row first. Selected makes the opposite step.
    grid_->SelectRow(grid_->Model().RowOfRecordIndex(at));
    // Called directly because currentRowChanged stays silent when the row was already the current
    // one.
    FollowSelection();
    return true;
}

bool Self::SelectHandle(int32_t handle) {
    const int32_t at = store_.PositionOfHandle(handle);
    if (at < 0) return false;
    grid_->SelectRow(grid_->Model().RowOfRecordIndex(at));
    FollowSelection();
    return true;
}

// Follows the focused row and answers none when no row has the focus or the row stands for no
// record.
std::optional<tRegQdArquivosDiversosStore> Self::Selected() const {
    const int row = grid_->FocusedRow();
    if (row < 0) return std::nullopt;
    const int32_t at = grid_->Model().RecordIndexOfRow(row);
    if (at < 0) return std::nullopt;
    return store_.Entry(at);
}

void Self::SetEditing(bool on) {
    grid_->OpIncluir = grid_->OpAlterar = grid_->OpDeletar = on;
    grid_->OpMenu = !on;
    alterarUpload_->setVisible(on);
}

void Self::SetDownloadVisible(bool on) {
    download_->setVisible(on);
}

void Self::SetCopyKeyVisible(bool on) {
    copiarChave_->setVisible(on);
}

void Self::SetAnnounceVisible(bool on) {
    gerarAnuncio_->setVisible(on);
}

void Self::FollowSelection() {
    if (downloads_ == nullptr) return;  // the grid reports before the pages exist
    const auto selected = Selected();
    observacoes_->setPlainText(selected ? ToQString(selected->Observacoes).replace("\r\n", "\n")
                                        : QString());
    downloads_->Show(selected ? selected->HistoricoDownload.get() : nullptr);
    const QColor tint = PictureTint(PadraoCor().Environment(environment_));
    // Page 1 is the downloads page, added second. The icon depends on Count, so it is set after
    // Show has loaded the history; an empty QIcon removes an earlier tick.
    pages_->setTabIcon(1,
                       downloads_->Count() > 0 ? PictureByName("BLUE_CHECKED", 16, tint) : QIcon());
}

// The key is trimmed as SelectKey trims its argument, so copied text can be used to find the
// record again. Without a selection the clipboard keeps what it had.
void Self::CopyKey() {
    if (const auto selected = Selected()) {
        QApplication::clipboard()->setText(ToQString(Trim(selected->Key)));
    }
}

}  // namespace kovra
