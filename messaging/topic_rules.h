#pragma once
// The checks of the conversation data dialog ("T\xF3pico") when a
// conversation is opened ("&Incluir"), shared by the window and the command
// line: the subject must be one of those offered to the user, the reference
// period must have the parts the subject's periodicity uses (a daily subject
// without any date gets today's), the company must be one of the user's, and
// a second conversation of the same subject, company and period is made only
// when the user confirms it.

#include <cstdint>
#include <string>

#include "foundation/date_time.h"
#include "messaging/kovra_assunto.h"
#include "messaging/kovra_reg_conversa.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {

class tBlocoRegKovraConversa;

struct TopicPeriod {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    bool operator==(const TopicPeriod&) const = default;
};

struct TopicRequest {
    int32_t Subject = 0;
    TopicPeriod Reference;
    std::string Complement;  // cp1252
};

// Messages, each ending with a carriage return; empty when the conversation
// may be opened, and then the record holds the subject, its department, the
// period (the parts the subject does not use set to 0) and the complement.
// offered: the subjects of the user's departments; today: for daily subjects.
std::string ValidateNewTopic(const TopicRequest& request, tBlocoRegKovraAssunto& offered,
                             const DateTimeParts& today, tRegKovraConversa& record);

// The company typed in the dialog: messages (each ending with a carriage
// return), empty when it is one of the user's companies; then its number,
// name, display name and identifier are in the record.
std::string ValidateTopicCompany(int32_t company, const tKovraUsuarioLogado& user,
                                 tRegKovraConversa& record);

extern const char* const kDuplicateTopicQuestion;

// When the section already holds a conversation of the record's subject,
// company and period, the user is asked with care ("&N\xC3O" by default).
// Answers whether the record may be inserted.
bool ConfirmDuplicateTopic(tBlocoRegKovraConversa& table, const tRegKovraConversa& record);

}  // namespace kovra
