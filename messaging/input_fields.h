#pragma once
// The fields of the messaging model that people fill in, for the checks of
// foundation/field_checks.h: the command line and the dialogs check a text
// against the same field before anything is stored.

#include "foundation/field_checks.h"
#include "messaging/kovra_anexos.h"
#include "messaging/kovra_assunto.h"
#include "messaging/kovra_reg_conversa.h"

namespace kovra {

// The conversation data dialog's "DescriÃ§Ã£o Complementar do Assunto".
inline constexpr TextField kComplementField{"Descri\xE7\xE3o Complementar do Assunto",
                                            tRegKovraConversa::kComplementCapacity};
// The message dialog's "Mensagem": any length, several lines.
inline constexpr TextField kMessageTextField{"Mensagem", 0};
// An attachment's file name as shown and saved.
inline constexpr TextField kAttachmentNameField{"Anexo", tBlocoRegKovraAnexos::kNameCapacity};
// The subject dialog's "Descrição".
inline constexpr TextField kSubjectTextField{"Descri\xE7\xE3o", tRegKovraAssunto::kTextCapacity};
// The text a wide search looks for.
inline constexpr TextField kSearchTextField{"Pesquisa", 0};

}  // namespace kovra
