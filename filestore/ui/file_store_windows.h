#pragma once
// The entry points of the file store's windows, for the hosts that open them:
// the main window's "Biblioteca de Arquivos" item (the current company's
// library) and the conversation window (the key button and a message's link).
//
// Thread rules: the UI thread; every call may wait on the data server.

#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "filestore/ui/chave_dados_form.h"
#include "filestore/ui/file_store_window_context.h"

namespace kovra {

// The library of an open table (the conversation's company): download and
// copy-key shown; on an office workstation, the editing mode too. Answers
// the record confirmed, none when closed.
std::optional<tRegQdArquivosDiversosStore> OpenLibraryWindow(
    FileStoreWindowContext& context, tBlocoRegQdArquivosDiversosStore& store, QWidget* parent,
    const std::string& key = {});

// The library of a company (the main menu): opens the company's table for
// the window and closes it after. False when the table could not be opened
// (the user was told).
bool OpenCompanyLibraryWindow(FileStoreWindowContext& context, int32_t company, QWidget* parent);

// The key dialog for a new message; none when cancelled. The caller posts
// the message (its text, the link and the two icons).
std::optional<FileLinkMessage> OpenKeyDialog(FileStoreWindowContext& context,
                                             tBlocoRegQdArquivosDiversosStore* store,
                                             QWidget* parent);

// A message's file link: the stored file read by its key, then the download
// window; "Arquivo para download não encontrado." when it is gone. Nothing
// when the library is not open or the link is blank.
void OpenDownloadFromLink(FileStoreWindowContext& context, tBlocoRegQdArquivosDiversosStore& store,
                          std::string_view link, QWidget* parent);

// Installs the progress windows of uploads and downloads for the program.
void InstallTransferWindows();

}  // namespace kovra
