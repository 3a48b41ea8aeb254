#pragma once
// The checks of the identification dialog of a file identifier, as a function
// of the edited record: every message the dialog shows, each ending with a
// carriage return, or empty text when the identifier may be stored.

#include <cstdint>
#include <string>

#include "filestore/qd_arquivos_diversos_idf.h"
#include "filestore/subject_lookup.h"

namespace kovra {

// When including and the code passes, the key becomes KeyFor(code); a subject
// that exists gives its text to AssuntoDescricao. The captions are trimmed.
std::string ValidateIdentifier(tRegQdArquivosDiversosIdf& record, bool including,
                               const tBlocoRegQdArquivosDiversosIdf& identifiers,
                               const SubjectFinder& subjects);

// The refusal of a change (or a delete) of a system identifier; empty for others.
std::string SystemIdentifierRefusal(int32_t code, bool deleting);

}  // namespace kovra
