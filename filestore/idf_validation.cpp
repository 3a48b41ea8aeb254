/*
 * Checks an edited identifier and gathers a message for each rule it breaks, so the dialog can
 * show them together. ValidateIdentifier checks the code of a new record only, then trims the
 * captions, then compares the record with its subject. The record is changed along the way even
 * when messages come back, so only an empty result means it may be stored.
 */
#include "filestore/idf_validation.h"

#include "foundation/file_store_codes.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace {

constexpr int kShortestCaption = 3;

void CheckCode(tRegQdArquivosDiversosIdf& record, const tBlocoRegQdArquivosDiversosIdf& identifiers,
               std::string& messages) {
    using Table = tBlocoRegQdArquivosDiversosIdf;
    // The tests exclude each other, so at most one message comes from here, and Key is set only
    // for a code that passed all three.
    if (record.Id <= 0) {
        messages += "Identificador n\xE3o informado ou inv\xE1lido.\r";
    } else if (Table::IsSystemId(record.Id)) {
        messages += "Identificadores abaixo de " + std::to_string(Table::kFirstFreeId) +
                    " s\xE3o reservados.\r";
    } else if (identifiers.FindId(record.Id)) {
        messages += "Identificador j\xE1 utilizado.\r";
    } else {
        record.Key = Table::KeyFor(record.Id);
    }
}

void CheckSubject(tRegQdArquivosDiversosIdf& record, const SubjectFinder& subjects,
                  std::string& messages) {
    if (record.AssuntoId <= 0) return;
    // An empty finder counts as a subject not found, so a record naming a subject is refused
    // without one.
    const auto subject = subjects ? subjects(record.AssuntoId) : std::nullopt;
    if (!subject) {
        messages += "Assunto Kovra n\xE3o encontrado.\r";
        return;
    }
    record.AssuntoDescricao = Trim(subject->Text);
    const std::string code = std::to_string(record.AssuntoId);
    // Department 0 on the record fits any subject, but 1 against a subject of department 2 is
    // refused.
    if (record.Departamento != 0 && record.Departamento != subject->Department) {
        messages += "Assunto Kovra (" + code + ") com Departamento (" +
                    tIDsArqDivDepto::Instance().TextOf(subject->Department) +
                    ") diferente do informado.\r";
    }
    if (!Compatible(record.Periodicidade, subject->Periodicity)) {
        messages += "Assunto Kovra (" + code + ") com Periodicidade (" +
                    tIDsArqDivPeriodicidade::Instance().TextOf(subject->Periodicity) +
                    ") incompat\xEDvel ao informado.\r";
    }
}

}  // namespace

std::string ValidateIdentifier(tRegQdArquivosDiversosIdf& record, bool including,
                               const tBlocoRegQdArquivosDiversosIdf& identifiers,
                               const SubjectFinder& subjects) {
    std::string messages;
    if (including) CheckCode(record, identifiers, messages);
    record.Descricao = Trim(record.Descricao);
    record.NomeAmigavel = Trim(record.NomeAmigavel);
    // Measured after the trim: " ab " counts as 2 characters and is refused.
    if (record.Descricao.size() < kShortestCaption) {
        messages += "Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\r";
    }
    CheckSubject(record, subjects, messages);
    return messages;
}

std::string SystemIdentifierRefusal(int32_t code, bool deleting) {
    if (!tBlocoRegQdArquivosDiversosIdf::IsSystemId(code)) return {};
    return deleting ? "Identificador Original do Sistema. N\xE3o pode ser Exclu\xED"
                      "do."
                    : "Identificador Original do Sistema. N\xE3o pode ser Alterado.";
}

}  // namespace kovra
