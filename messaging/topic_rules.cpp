/*
 * Checks what was typed for a new conversation and fills its record as the checks pass. The two
 * validators return the text to show, and an empty string means passed. ValidateNewTopic limits
 * the typed period, writes it into the record and checks it there, and only then copies the
 * subject's data. ValidateTopicCompany adds the company. ConfirmDuplicateTopic looks up the record
 * it is given, so it belongs after both have filled it.
 */
#include "messaging/topic_rules.h"

#include "foundation/file_store_codes.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_conversa.h"

namespace kovra {

const char* const kDuplicateTopicQuestion =
    "J\xE1 existe um registro com a mesma chave (Tipo de Arquivo / Per\xEDodo)\r\rIncluir mesmo "
    "assim ?";

namespace {

// Year, then month, then day: the first part that is missing or impossible.
std::string PeriodMessage(int32_t periodicity, const tRegKovraConversa& record) {
    if (UsesYear(periodicity) && record.Year < 1900) {
        return "Ano de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
    }
    if (UsesMonth(periodicity) && (record.Month == 0 || record.Month > 12)) {
        return "M\xEAs de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
    }
    // DaysInMonth needs a usable month, so this test stays after the month's, which has already
    // returned for month 0 or 13. February 29 of 2023 is refused here because 29 is greater than
    // 28.
    if (UsesDay(periodicity) &&
        (record.Day == 0 || record.Day > DaysInMonth(record.Month, record.Year))) {
        return "Dia de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
    }
    return {};
}

// The parts of the period the periodicity shows; the others are 0.
void SetPeriod(int32_t periodicity, TopicPeriod period, tRegKovraConversa& record) {
    record.Year = UsesYear(periodicity) ? static_cast<int16_t>(period.Year) : 0;
    record.Month = UsesMonth(periodicity) ? static_cast<uint8_t>(period.Month) : 0;
    record.Day = UsesDay(periodicity) ? static_cast<uint8_t>(period.Day) : 0;
}

// Parts too large for the record's fields can never be valid.
TopicPeriod Bounded(TopicPeriod period) {
    // This must run before the casts in SetPeriod: month 257 would narrow to 1 in a uint8_t and
    // pass as January. Set to 0 it counts as missing. A month of 13 fits the field, stays as typed
    // and is refused by PeriodMessage.
    if (period.Year > 9999) period.Year = 0;
    if (period.Month > 99) period.Month = 0;
    if (period.Day > 99) period.Day = 0;
    return period;
}

}  // namespace

std::string ValidateNewTopic(const TopicRequest& request, tBlocoRegKovraAssunto& offered,
                             const DateTimeParts& today, tRegKovraConversa& record) {
    if (request.Subject <= 0) return "Assunto n\xE3o informado.\r";
    const auto subject = offered.FindCode(request.Subject);
    if (!subject) return "Assunto n\xE3o encontrado.\r";
    TopicPeriod period = Bounded(request.Reference);
    // Only a wholly empty date is replaced. Day 5 without month and year stays as typed and goes
    // on to the checks.
    if (subject->Periodicity == 2 && period == TopicPeriod{}) {
        period = {today.Year, today.Month, today.Day};
    }
    // The record is written before the period is checked, so after a message it may hold a refused
    // period and must not be used.
    SetPeriod(subject->Periodicity, period, record);
    const std::string messages = PeriodMessage(subject->Periodicity, record);
    if (!messages.empty()) return messages;
    record.SubjectCode = subject->Code;
    record.SubjectText = Trim(subject->Text).substr(0, tRegKovraConversa::kSubjectCapacity);
    record.Department = subject->Department;
    // Trimming comes before the cut, so outer spaces take no room. The text is cp1252, one byte
    // per character, so the cut cannot split a character.
    record.SubjectComplement =
        Trim(request.Complement).substr(0, tRegKovraConversa::kComplementCapacity);
    return {};
}

std::string ValidateTopicCompany(int32_t company, const tKovraUsuarioLogado& user,
                                 tRegKovraConversa& record) {
    if (company <= 0) return "Empresa n\xE3o informada.\r";
    const auto found = user.Companies.FindCode(company);
    if (!found) return "Empresa n\xE3o encontrada.\r";
    record.Company = *found;
    return {};
}

bool ConfirmDuplicateTopic(tBlocoRegKovraConversa& table, const tRegKovraConversa& record) {
    if (!table.PartialKeyExists(record)) return true;
    return AskWithCare('C', kDuplicateTopicQuestion, false);
}

}  // namespace kovra
