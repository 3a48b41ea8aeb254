/*
 * Opens each dialog as a local object, runs it modally with exec() and copies its result out
 * before it is destroyed. The company variant also owns the table, which it opens before the
 * window and closes after it.
 */
#include "filestore/ui/file_store_windows.h"

#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "filestore/file_link.h"
#include "filestore/ui/biblioteca_form.h"
#include "filestore/ui/chave_download_form.h"
#include "filestore/ui/transfer_progress_form.h"

namespace kovra {

std::optional<tRegQdArquivosDiversosStore> OpenLibraryWindow(
    FileStoreWindowContext& context, tBlocoRegQdArquivosDiversosStore& store, QWidget* parent,
    const std::string& key) {
    TBibliotecaArquivosForm::Options options;
    options.Key = key;
    // Download and copy-key keep their defaults of true; only the editing mode depends on the
    // workstation.
    options.Editing = context.OfficeWorkstation;
    TBibliotecaArquivosForm library(context, store, options, parent);
    if (library.exec() != QDialog::Accepted) return std::nullopt;
    // Chosen() refers to a member of the local dialog; returning by value copies the record before
    // the dialog goes.
    return library.Chosen();
}

bool OpenCompanyLibraryWindow(FileStoreWindowContext& context, int32_t company, QWidget* parent) {
    tBlocoRegQdArquivosDiversosStore store(&context.Client);
    store.SetCompany(company);
    if (!store.OpenChecked(false)) return false;
    // The confirmed record is dropped, as this entry point only reports whether the table opened.
    OpenLibraryWindow(context, store, parent);
    // The client may have become inactive while the window was open, so Close is called only on an
    // active one. It can still fail after this test, hence the catch.
    if (context.Client.IsActive()) {
        try {
            store.Close();
        } catch (const EServidorDadosError&) {
            // Shown by the data client; the window's work stands.
        }
    }
    return true;
}

std::optional<FileLinkMessage> OpenKeyDialog(FileStoreWindowContext& context,
                                             tBlocoRegQdArquivosDiversosStore* store,
                                             QWidget* parent) {
    tKovraQdArqDivChaveDadosForm dialog(context, store, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Message();
}

void OpenDownloadFromLink(FileStoreWindowContext& context, tBlocoRegQdArquivosDiversosStore& store,
                          std::string_view link, QWidget* parent) {
    const auto record = FindLinkedFile(store, context.Identifiers, link);
    if (!record) return;
    TKovraChaveDownloadForm window(context, store, *record, parent);
    window.exec();
}

void InstallTransferWindows() {
    // Replaces any factory installed before; transfers started earlier than this call run without
    // these windows.
    SetTransferWindowFactory(TransferProgressWindows());
}

}  // namespace kovra
