/*
 * Wires the buttons and the grid frame's callbacks to the dialog's own actions, which work on a
 * copy of the selected row. Showing the dialog queues a single load that fills the identifiers and
 * the store, redraws the grid and places the cursor. An action that succeeds redraws the grid from
 * the store, and where a record remains it is selected again by handle. Confirming copies the
 * selected row into chosen_, which the opener reads once exec() has returned.
 */
#include "filestore/ui/biblioteca_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "filestore/store_download.h"
#include "filestore/store_editing.h"
#include "filestore/ui/file_store_window_context.h"
#include "filestore/ui/idf_picker_form.h"
#include "filestore/ui/postagem_form.h"
#include "filestore/ui/store_movimento_frame.h"
#include "foundation/obj_padrao_cor.h"
#include "uikit/colour_apply.h"
#include "uikit/colour_mapping.h"
#include "uikit/design_pixels.h"
#include "uikit/form_geometry.h"
#include "uikit/grade_vt.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

using Self = TBibliotecaArquivosForm;

Self::TBibliotecaArquivosForm(FileStoreWindowContext& context,
                              tBlocoRegQdArquivosDiversosStore& store, Options options,
                              QWidget* parent)
    : QDialog(parent), context_(context), store_(store), options_(std::move(options)) {
    setObjectName("TBibliotecaArquivosForm");
    setWindowTitle("Biblioteca de Arquivos");
    ResizeToDesign(*this, 1000, 600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* books = new QLabel(this);
    books->setObjectName("livros");
    books->setPixmap(PictureByName("BLUE_BOOKS", 32,
                                   ToQColor(PadraoCor().Environment(0).Read(cor::ButtonIcon))));
    books->setAccessibleDescription("Biblioteca de Arquivos");
    top->addWidget(books);
    progress_ = new QLabel(this);
    progress_->setObjectName("progresso");
    top->addWidget(progress_, 1);
    if (options_.Editing) {
        // The office maintains the identifiers its postings are of.
        auto* identifiers = new QPushButton("&Identificadores", this);
        identifiers->setObjectName("identificadores");
        identifiers->setIcon(PictureByName("BLUE_PROCURAR", 16));
        connect(identifiers, &QPushButton::clicked, this,
                [this] { PickIdentifier(context_.Identifiers, 0, this, true, context_.Subjects); });
        top->addWidget(identifiers);
    }
    layout->addLayout(top);
    frame_ = new TBlocoRegQdArquivosDiversosStoreMovimentoFrame(store_, 0, this);
    layout->addWidget(frame_, 1);
    frame_->SetEditing(options_.Editing);
    frame_->SetDownloadVisible(options_.ShowDownload);
    frame_->SetCopyKeyVisible(options_.ShowCopyKey);
    // The callbacks capture this; the frame is a child of the dialog, so it does not outlive what
    // they point to.
    frame_->OnDownload = [this] { Download(); };
    frame_->OnInclude = [this] { Include(); };
    frame_->OnChange = [this] { Change(); };
    frame_->OnChangeUpload = [this] { ChangeUpload(); };
    frame_->OnDelete = [this] { Delete(); };
    ApplyPadraoCor(this, true, 0, nullptr, 0);
    RememberFormGeometry(*this);
}

void Self::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The zero timer runs the load from the event loop, after showEvent has returned, instead of
    // holding up the showing itself. Two showings before it fires queue two calls, and the second
    // returns at once on loaded_. Passing this as context drops the call if the dialog is
    // destroyed first.
    if (!loaded_) QTimer::singleShot(0, this, [this] { LoadOnce(); });
}

void Self::Progress(const char* line) {
    progress_->setText(ToQString(line));
    // setText only schedules a paint, and the load follows within the same call, so the line is
    // drawn at once here.
    progress_->repaint();
}

void Self::LoadOnce() {
    if (loaded_) return;
    // Set before the loads, so a call that arrives while they run does not start them again.
    loaded_ = true;
    if (context_.Identifiers.EntryNumber() > 0) {
        Progress("  Carregando Identificadores.");
        context_.Identifiers.Load(false);
    }
    if (store_.EntryNumber() > 0) {
        Progress("  Carregando Arquivos Diversos.");
        store_.Load(true);
    }
    Progress("");
    frame_->Refresh();
    // When SelectKey answers false for the requested key, the cursor goes to the first row. This
    // has to follow Refresh, which brings the loaded records into the grid.
    if (!frame_->SelectKey(options_.Key)) frame_->Grid().SelectRow(0);
    frame_->Grid().setFocus();
}

void Self::accept() {
    chosen_ = frame_->Selected();
    // Without a selection the base accept() is not reached, so the dialog stays open.
    if (!chosen_) return;
    QDialog::accept();
}

void Self::AfterChange(int32_t handle) {
    frame_->Refresh();
    frame_->SelectHandle(handle);
}

void Self::Download() {
    auto record = frame_->Selected();
    if (!record) return;
    auto target = context_.NewSaveTarget(this);
    tQdArquivosDiversosStoreDownload downloader(store_, context_.Identifiers, *target,
                                                context_.User);
    bool recorded = false;
    // The download works on the local copy, so the store sees a change to the record only through
    // Replace below. When recorded stays false, neither the store nor the grid is touched.
    downloader.DownloadFile(&*record, recorded);
    if (!recorded) return;
    // The position is looked up after the download, not kept from before it. A negative answer
    // means the block does not hold the handle; Replace is then skipped, but the grid is still
    // refreshed.
    const int32_t at = store_.PositionOfHandle(record->Handle);
    if (at >= 0) store_.Replace(at, *record);
    AfterChange(record->Handle);
}

void Self::Include() {
    tRegQdArquivosDiversosStore posted;
    // The posting window fills posted, whose handle leads to the new row. Unlike Change, a false
    // answer still refreshes the grid.
    if (RunPostingWindow(context_, store_, posted, this))
        AfterChange(posted.Handle);
    else
        frame_->Refresh();
}

void Self::Change() {
    auto record = frame_->Selected();
    if (!record) return;
    if (RunChangeWindow(context_, store_, *record, this)) AfterChange(record->Handle);
}

void Self::ChangeUpload() {
    auto record = frame_->Selected();
    if (!record) return;
    if (RunChangeUploadWindow(context_, store_, *record, this)) AfterChange(record->Handle);
}

void Self::Delete() {
    const auto record = frame_->Selected();
    if (!record) return;
    // The deleted record leaves no handle to return to, so this refreshes without AfterChange.
    if (DeleteStoredFile(context_.Editing(store_), *record)) frame_->Refresh();
}

}  // namespace kovra
