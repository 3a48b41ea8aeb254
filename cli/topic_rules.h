#pragma once
// The checks of the conversation data dialog when a conversation is opened
// ("&Incluir"), for the command line: the subject must be one of those
// offered to the user, the reference period must have the parts the
// subject's periodicity uses (a daily subject without any date gets today's),
// and the conversation belongs to the user's current company. The question
// about a second conversation of the same subject, company and period is the
// conversation rules' own (messaging/kovra_conversa_regras.h).

#include <cstdint>
#include <string>

#include "cli/arguments.h"
#include "foundation/date_time.h"
#include "messaging/kovra_assunto.h"
#include "messaging/kovra_reg_conversa.h"

namespace kovra::cli {

struct TopicRequest {
    int32_t Subject = 0;
    Period Reference;
    std::string Complement;  // cp1252
};

// Messages, each ending with a carriage return; empty when the conversation
// may be opened, and then the record holds the subject, its department, the
// period (the parts the subject does not use set to 0) and the complement.
// offered: the subjects of the user's departments; today: for daily subjects.
std::string ValidateNewTopic(const TopicRequest& request, tBlocoRegKovraAssunto& offered,
                             const DateTimeParts& today, tRegKovraConversa& record);

}  // namespace kovra::cli
