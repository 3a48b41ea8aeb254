#pragma once
// The fields of a stored file that people fill in when posting, for the
// checks of foundation/field_checks.h (the command line and the posting
// window check against the same field).

#include "filestore/qd_arquivos_diversos_idf.h"
#include "filestore/store_record.h"
#include "foundation/field_checks.h"

namespace kovra {

// "DescriÃ§Ã£o Auxiliar": one line, no limit.
inline constexpr TextField kAuxDescriptionField{"Descri\xE7\xE3o Auxiliar", 0};
// "Referência Auxiliar" of a new stored file.
inline constexpr TextField kAuxReferenceField{
    "Refer\xEAncia Auxiliar",
    static_cast<int32_t>(tRegQdArquivosDiversosStore::kReferenciaAuxCapacity)};
// "Observações": several lines, no limit.
inline constexpr TextField kObservationsField{
    "Observa\xE7\xF5"
    "es",
    0};
// The file identifier dialog's texts.
inline constexpr TextField kIdentifierDescriptionField{"Descri\xE7\xE3o",
                                                       tQdArqDivIdfCampos::kDescricaoCapacity};
inline constexpr TextField kFriendlyNameField{"Nome Amig\xE1vel do Arquivo",
                                              tQdArqDivIdfCampos::kNomeAmigavelCapacity};
inline constexpr TextField kPostingMessageField{"Mensagem a Ser Enviada na Postagem", 0};
// The message of a key (a link to a stored file) in a conversation.
inline constexpr TextField kKeyMessageField{"Mensagem", 0};
// The posted file's extension, part of its stored name.
inline constexpr TextField kExtensionField{"Extens\xE3o do Arquivo", 255};

}  // namespace kovra
