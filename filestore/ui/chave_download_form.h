#pragma once
// TKovraChaveDownloadForm, "Bibilioteca de Arquivos Diversos : Download" (the
// caption is spelled so): the stored file of a message's link in the data
// panel, read-only, with "&Download" (default and focused) and "&Cancelar".
// "&Download" saves the file (recording the download when an office user is
// known) and closes the window.
//
// Object names for tests: dados, download, cancelar.

#include <QDialog>

#include "filestore/qd_arquivos_diversos_store.h"

namespace kovra {

struct FileStoreWindowContext;

class TKovraChaveDownloadForm : public QDialog {
    Q_OBJECT

  public:
    TKovraChaveDownloadForm(FileStoreWindowContext& context,
                            tBlocoRegQdArquivosDiversosStore& store,
                            const tRegQdArquivosDiversosStore& record, QWidget* parent = nullptr);

    void Download();

  private:
    FileStoreWindowContext& context_;
    tBlocoRegQdArquivosDiversosStore& store_;
    tRegQdArquivosDiversosStore record_;
};

}  // namespace kovra
