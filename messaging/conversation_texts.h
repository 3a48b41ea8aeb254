#pragma once
// Texts the conversation window builds from data: its two header lines, the
// caption of the new-messages button, and an attachment's size.

#include <cstdint>
#include <string>

#include "messaging/kovra_reg_conversa.h"

namespace kovra {

// Department, subject and, when not blank, the complement, joined by ";  ".
std::string ConversationSubjectHeader(const tRegKovraConversa& conversation);
// Number, name, a line break, identifier and display name; empty when the
// conversation has no company (number 0).
std::string ConversationCompanyHeader(const tRegKovraConversa& conversation);

// "3 Novas Mensagens", "1 Nova Mensagem"; with shared readings "2 Não
// Lidas". Empty for 0 (the button is hidden).
std::string NewMessagesCaption(int32_t count, bool sharedReadings);

// "1.023 Bytes" below 1 KiB, "1,0 KB" below 1 MiB, then "12,3 MB".
std::string FileSizeText(int64_t bytes);

}  // namespace kovra
