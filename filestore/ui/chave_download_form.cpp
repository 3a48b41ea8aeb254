/*
 * Shows one stored record read-only and, on request, runs its download and closes. The panel and
 * the download both use record_, a copy taken at construction, so the caller's record stays as it
 * was. The context and the store are held by reference and must outlive the dialog.
 */
#include "filestore/ui/chave_download_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "filestore/store_download.h"
#include "filestore/ui/file_store_window_context.h"
#include "filestore/ui/store_data_panel.h"
#include "uikit/colour_apply.h"
#include "uikit/design_pixels.h"
#include "uikit/form_geometry.h"
#include "uikit/pictures.h"

namespace kovra {

TKovraChaveDownloadForm::TKovraChaveDownloadForm(FileStoreWindowContext& context,
                                                 tBlocoRegQdArquivosDiversosStore& store,
                                                 const tRegQdArquivosDiversosStore& record,
                                                 QWidget* parent)
    : QDialog(parent), context_(context), store_(store), record_(record) {
    setObjectName("TKovraChaveDownloadForm");
    setWindowTitle("Bibilioteca de Arquivos Diversos : Download");
    auto* layout = new QVBoxLayout(this);
    auto* panel = new TQdArqDivStoreDadosPanel(context_.Identifiers, {}, this);
    panel->setObjectName("dados");
    panel->Show(record_, TQdArqDivStoreDadosPanel::Mode::kReadOnly);
    layout->addWidget(panel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* download = new QPushButton("&Download", this);
    download->setObjectName("download");
    download->setIcon(PictureByName("BLUE_DOWNLOAD", 16));
    // Enter starts the download, and the focus set at the end of the constructor puts Space on the
    // same button.
    download->setDefault(true);
    auto* cancel = new QPushButton("&Cancelar", this);
    cancel->setObjectName("cancelar");
    cancel->setIcon(PictureByName("BLUE_X", 16));
    connect(download, &QPushButton::clicked, this, &TKovraChaveDownloadForm::Download);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(download);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    ApplyPadraoCor(this, true, 0, nullptr, 2);
    ResizeToDesign(*this, 560, 340);
    RememberFormGeometry(*this);
    download->setFocus();
}

void TKovraChaveDownloadForm::Download() {
    // Declared before the downloader, which is given a reference to it, so that it is destroyed
    // after the downloader.
    auto target = context_.NewSaveTarget(this);
    tQdArquivosDiversosStoreDownload downloader(store_, context_.Identifiers, *target,
                                                context_.User);
    bool recorded = false;
    // The downloader gets the dialog's own copy. The recorded flag is required by the call but not
    // read, since there is no grid to bring up to date; the library window uses it to replace the
    // row in its store.
    downloader.DownloadFile(&record_, recorded);
    // Reached whatever the flag says, so one press ends the dialog with Accepted.
    accept();
}

}  // namespace kovra
