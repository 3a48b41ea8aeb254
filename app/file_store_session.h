#pragma once
// FileStoreSession: what a window of the file store needs while Kovra shows
// it: the file identifiers, the subjects, the generator that announces
// postings in "Anúncios" and the office user at the keyboard (the logged-in
// user). The tables open with the session and close with it.
//
// Thread rules: the UI thread; opening and closing wait on the data server.

#include <optional>

#include "filestore/qd_arquivos_diversos_idf.h"
#include "filestore/ui/file_store_window_context.h"
#include "messaging/kovra_assunto.h"
#include "messaging/kovra_gerador_conversa.h"

namespace kovra {

class KovraProgram;

class FileStoreSession {
  public:
    explicit FileStoreSession(KovraProgram& program);
    ~FileStoreSession();
    FileStoreSession(const FileStoreSession&) = delete;
    FileStoreSession& operator=(const FileStoreSession&) = delete;

    // False when a table could not be opened (the user was told).
    bool Ready() const { return context_.has_value(); }
    FileStoreWindowContext& Context() { return *context_; }

  private:
    tBlocoRegQdArquivosDiversosIdf identifiers_;
    tBlocoRegKovraAssunto subjects_;
    bool identifiersOpen_ = false;
    bool subjectsOpen_ = false;
    tArqDivUsuarioAtual office_;
    std::optional<tKovraGeradorConversa> generator_;
    std::optional<FileStoreWindowContext> context_;
};

}  // namespace kovra
