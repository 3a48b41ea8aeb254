#pragma once
// A stored file reached from a message by its key: the checks of the key
// dialog, the message text it proposes, and finding the stored file of a
// message's file link.

#include <optional>
#include <string>
#include <string_view>

#include "filestore/qd_arquivos_diversos_idf.h"
#include "filestore/qd_arquivos_diversos_store.h"

namespace kovra {

// The emojis a message made by the key dialog starts and ends with.
inline constexpr int kFileLinkLeadingIcon = 229;
inline constexpr int kFileLinkTrailingIcon = 230;

// The key dialog's checks on the trimmed key: messages ending with a carriage
// return each, empty when accepted. With a library, the key must be one of
// the records loaded in its block (a key only on the server is not enough).
std::string ValidateFileLink(std::string_view key, const tBlocoRegQdArquivosDiversosStore* store);

// The message text proposed when a stored file is chosen in the key dialog.
std::string LinkMessageText(const tRegQdArquivosDiversosStore& record);

// The stored file of a message's link, read from the server by its exact key;
// the identifiers are reloaded when they changed. None (after the error
// message when the link names nothing) when the library is not open or the
// link is blank.
std::optional<tRegQdArquivosDiversosStore> FindLinkedFile(
    tBlocoRegQdArquivosDiversosStore& store, tBlocoRegQdArquivosDiversosIdf& identifiers,
    std::string_view link);

}  // namespace kovra
