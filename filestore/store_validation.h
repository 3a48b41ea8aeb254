#pragma once
// The checks of the stored-file data panel, as functions of the edited record.
// Messages end with a carriage return each; empty text means the record may
// be stored. The duplicate check asks its question through the message port.

#include <string>

#include "filestore/store_context.h"

namespace kovra {

// What choosing an identifier does to the record: its department, group and
// caption (and its subject, when it has one) are copied, and the reference
// parts its periodicity does not use are cleared.
void ApplyIdentifier(tRegQdArquivosDiversosStore& record,
                     const tRegQdArquivosDiversosIdf& identifier);

// The checks of the posting window (including) or of a change. When including
// and everything passed: DataPostagem is now, the poster is the current user
// (or 0 and empty) and the key is RecordKey with the stamp. A change keeps
// the posting stamp and the key, so that the content file keeps its name.
// Texts are stored trimmed; the observations lose trailing blanks only.
std::string ValidateStoredFile(tRegQdArquivosDiversosStore& record, bool including,
                               const StoreEditing& editing);

}  // namespace kovra
