#pragma once
// tQdArquivosDiversosStoreDownload: saves one stored file to the workstation
// and, when an identified office user downloads it from an open library,
// records the download in the stored file's history. Created for one
// download and freed after it.

#include <string>

#include "filestore/save_target.h"
#include "filestore/store_context.h"

namespace kovra {

class tQdArquivosDiversosStoreDownload {
  public:
    // user: the office user at the keyboard, when one is known.
    tQdArquivosDiversosStoreDownload(tBlocoRegQdArquivosDiversosStore& store,
                                     const tBlocoRegQdArquivosDiversosIdf& identifiers,
                                     SaveTarget& target, const tArqDivUsuarioAtual* user = nullptr);
    tQdArquivosDiversosStoreDownload(const tQdArquivosDiversosStoreDownload&) = delete;
    tQdArquivosDiversosStoreDownload& operator=(const tQdArquivosDiversosStoreDownload&) = delete;

    // Downloads the stored file (as the server has it now, when the library is
    // open) and saves it where the target says. True when saved. recorded
    // tells whether the download entered the history, in which case record
    // holds the stored file as written back.
    bool DownloadFile(tRegQdArquivosDiversosStore* record, bool& recorded);

    // The local name proposed for a stored file: the base of its identifier's
    // name with the caption as default, the auxiliary caption and the present
    // reference parts, then the extension. Never a path: separators, a drive
    // colon and control characters are dropped, and a name of dots alone is
    // no name.
    std::string ProposedName(const tRegQdArquivosDiversosStore& record) const;

  private:
    bool WorkCopy(const tRegQdArquivosDiversosStore& record, tRegQdArquivosDiversosStore& work);
    bool Record(tRegQdArquivosDiversosStore& work, tRegQdArquivosDiversosStore& record);

    tBlocoRegQdArquivosDiversosStore& store_;
    const tBlocoRegQdArquivosDiversosIdf& identifiers_;
    SaveTarget& target_;
    const tArqDivUsuarioAtual* user_;
};

}  // namespace kovra
