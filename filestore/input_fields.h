#pragma once
// The fields of a stored file that people fill in when posting, for the
// checks of foundation/field_checks.h (the command line and the posting
// window check against the same field).

#include "filestore/store_record.h"
#include "foundation/field_checks.h"

namespace kovra {

// "Descrição Auxiliar": one line, no limit.
inline constexpr TextField kAuxDescriptionField{"Descri\xE7\xE3o Auxiliar", 0};
// The posted file's extension, part of its stored name.
inline constexpr TextField kExtensionField{"Extens\xE3o do Arquivo", 255};

}  // namespace kovra
