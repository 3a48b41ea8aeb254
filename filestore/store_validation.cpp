/*
 * Checks an edited stored-file record before it is written and completes it on the way.
 * ValidateStoredFile trims the texts, looks up the identifier and gathers the messages of the
 * reference and subject checks in one string. Only a new record without messages goes on to the
 * duplicate question, and only then is it stamped. The helpers change the record itself (today's
 * date, the subject's text, the poster and the key), so the caller must go on with the same object
 * it passed in.
 */
#include "filestore/store_validation.h"

#include "foundation/date_time.h"
#include "foundation/file_store_codes.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace {

constexpr int kShortestCaption = 3;
constexpr int kFirstYear = 1900;

struct VisibleParts {
    bool Year = false, Month = false, Day = false;
};

// Including, the identifier's periodicity shows the parts; changing, the
// parts that are 0 are hidden.
VisibleParts PartsShown(const tRegQdArquivosDiversosStore& record, bool including,
                        const std::optional<tRegQdArquivosDiversosIdf>& identifier) {
    if (!including) return {record.RefAno != 0, record.RefMes != 0, record.RefDia != 0};
    // Without an identifier no part counts as shown and the reference check passes;
    // ValidateStoredFile has already reported the identifier.
    if (!identifier) return {};
    const int32_t p = identifier->Periodicidade;
    return {UsesYear(p), UsesMonth(p), UsesDay(p)};
}

void FillTodayForDaily(tRegQdArquivosDiversosStore& record,
                       const std::optional<tRegQdArquivosDiversosIdf>& identifier) {
    if (!identifier || !UsesDay(identifier->Periodicidade)) return;
    // A single part already given is enough to leave the date alone, so an incomplete date reaches
    // CheckReference instead of being replaced.
    if (record.RefAno != 0 || record.RefMes != 0 || record.RefDia != 0) return;
    const DateTimeParts today = PartsOfDateTime(NowDateTime());
    record.RefAno = static_cast<int16_t>(today.Year);
    record.RefMes = static_cast<uint8_t>(today.Month);
    record.RefDia = static_cast<uint8_t>(today.Day);
}

// The first failing part ends these checks.
void CheckReference(const tRegQdArquivosDiversosStore& record, VisibleParts shown,
                    std::string& messages) {
    // The order matters: when all parts are shown, the day is compared with the length of the
    // month only after year and month have passed. Day 31 of month 4 is refused because April has
    // 30 days.
    if (shown.Year && record.RefAno < kFirstYear) {
        messages += "Ano de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
    } else if (shown.Month && (record.RefMes == 0 || record.RefMes > 12)) {
        messages += "M\xEAs de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
    } else if (shown.Day &&
               (record.RefDia == 0 || record.RefDia > DaysInMonth(record.RefMes, record.RefAno))) {
        messages += "Dia de Refer\xEAncia n\xE3o informado ou inv\xE1lido.\r";
    }
}

void CheckSubject(tRegQdArquivosDiversosStore& record, const SubjectFinder& subjects,
                  std::string& messages) {
    // A code of 0 or less means that no subject was chosen; without a finder there is nothing to
    // ask, and the check is skipped.
    if (!subjects || record.AssuntoId <= 0) return;
    const auto subject = subjects(record.AssuntoId);
    if (!subject) {
        messages += "Assunto Kovra n\xE3o encontrado.\r";
        return;
    }
    record.AssuntoDescricao = Trim(subject->Text);
    // Department 0 in the record agrees with a subject of whatever department.
    if (record.Departamento != 0 && record.Departamento != subject->Department) {
        messages += "Assunto Kovra (" + std::to_string(record.AssuntoId) + ") com Departamento (" +
                    tIDsArqDivDepto::Instance().TextOf(subject->Department) +
                    ") diferente do informado.\r";
    }
}

// A file of the same kind and period on the server: refused for identifiers
// of one file per period, else only when the user does not confirm.
void CheckDuplicate(const tRegQdArquivosDiversosStore& record, const StoreEditing& editing,
                    const std::optional<tRegQdArquivosDiversosIdf>& identifier,
                    std::string& messages) {
    tRegQdArquivosDiversosStore existing;
    // The key without the stamp leaves out the posting time, so it can match a file posted earlier
    // for the same period.
    if (!editing.Store.ReadValueByKey(RecordKey(record, false), true, existing)) return;
    // For an identifier of one file per period the first operand is already false, so the question
    // is not asked at all.
    const bool allowed =
        !(identifier && identifier->ArquivoUnico) &&
        AskWithCare('C',
                    "J\xE1 existe um registro com a mesma chave (Tipo de Arquivo / Per\xEDodo)"
                    "\r\rIncluir mesmo assim ?",
                    false);
    if (!allowed) {
        messages +=
            "Registro j\xE1 inclu\xED"
            "do com a mesma chave. Exclua ou Altere o registro j\xE1 "
            "existente.\r";
    }
}

void StampPosting(tRegQdArquivosDiversosStore& record, const tArqDivUsuarioAtual* user) {
    // The date must be set before the key, because RecordKey reads it for the stamp.
    record.DataPostagem = NowDateTime();
    record.UsuarioId = user != nullptr ? user->Number : 0;
    record.UsuarioNome = user != nullptr ? Trim(user->Name).substr(0, 40) : std::string();
    record.Key = RecordKey(record, true);
}

void TrimTexts(tRegQdArquivosDiversosStore& record) {
    record.Descricao = Trim(record.Descricao);
    record.DescricaoAux = Trim(record.DescricaoAux);
    record.ReferenciaAux = Trim(record.ReferenciaAux);
    record.Extensao = Trim(record.Extensao);
    record.Observacoes = TrimRight(record.Observacoes);
}

}  // namespace

void ApplyIdentifier(tRegQdArquivosDiversosStore& record,
                     const tRegQdArquivosDiversosIdf& identifier) {
    record.ArquivoId = identifier.Id;
    record.Departamento = identifier.Departamento;
    record.Grupo = identifier.Grupo;
    record.Descricao = Trim(identifier.Descricao);
    if (identifier.AssuntoId > 0) record.AssuntoId = identifier.AssuntoId;
    if (!UsesYear(identifier.Periodicidade)) record.RefAno = 0;
    if (!UsesMonth(identifier.Periodicidade)) record.RefMes = 0;
    if (!UsesDay(identifier.Periodicidade)) record.RefDia = 0;
}

std::string ValidateStoredFile(tRegQdArquivosDiversosStore& record, bool including,
                               const StoreEditing& editing) {
    std::string messages;
    // Trimming comes first so that the length check below counts real text: " ab " has 2
    // characters and is refused.
    TrimTexts(record);
    const auto identifier = editing.Identifiers.FindId(record.ArquivoId);
    if (including && record.ArquivoId <= 0) {
        messages += "Identificador n\xE3o informado ou inv\xE1lido.\r";
    } else if (including && !identifier) {
        messages += "Identificador n\xE3o encontrado.\r";
    }
    if (static_cast<int>(record.Descricao.size()) < kShortestCaption) {
        messages += "Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\r";
    }
    // Filled before the reference check, so a daily file with no date at all passes with today's.
    if (including) FillTodayForDaily(record, identifier);
    CheckReference(record, PartsShown(record, including, identifier), messages);
    CheckSubject(record, editing.Subjects, messages);
    // A change stops here, without the duplicate question and with its stamp and key untouched. A
    // new record with messages stops too, so the user is not asked about one that is refused
    // anyway.
    if (!messages.empty() || !including) return messages;
    CheckDuplicate(record, editing, identifier, messages);
    // Stamped last: a record refused as a duplicate keeps the posting data and key it came with.
    if (messages.empty()) StampPosting(record, editing.User);
    return messages;
}

}  // namespace kovra
