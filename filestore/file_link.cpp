/*
 * Checks a typed key, words the message proposed for the chosen file and later finds the record
 * behind a message's link. The key check looks in the loaded block, while the link is read from
 * the server, so a link can be found though its record is not loaded here.
 */
#include "filestore/file_link.h"

#include "foundation/file_store_codes.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"

namespace kovra {

std::string ValidateFileLink(std::string_view key, const tBlocoRegQdArquivosDiversosStore* store) {
    const std::string trimmed = Trim(key);
    if (trimmed.empty()) return "Chave n\xE3o informada.\r";
    if (store != nullptr && store->PositionOfKey(trimmed) < 0) return "Chave n\xE3o encontrada.";
    return {};
}

std::string LinkMessageText(const tRegQdArquivosDiversosStore& record) {
    std::string text = Trim(record.Descricao);
    if (!IsBlank(record.DescricaoAux)) text += "; " + Trim(record.DescricaoAux);
    text += "; Referencia (" + ReferenceText(record) + ")";
    text += "; Departamento (" + tIDsArqDivDepto::Instance().TextOf(record.Departamento) + ")";
    if (!record.Observacoes.empty()) {
        text += "\r\n";
        // Observations stand after one blank line: "abc" gets two breaks before it, a text already
        // opening with a break gets one more.
        if (!record.Observacoes.starts_with("\r\n")) text += "\r\n";
        text += record.Observacoes;
    }
    return text;
}

std::optional<tRegQdArquivosDiversosStore> FindLinkedFile(
    tBlocoRegQdArquivosDiversosStore& store, tBlocoRegQdArquivosDiversosIdf& identifiers,
    std::string_view link) {
    if (store.EntryNumber() == 0 || IsBlank(link)) return std::nullopt;
    tRegQdArquivosDiversosStore record;
    if (!store.ReadValueByKey(Trim(link), false, record)) {
        ShowError("Arquivo para download n\xE3o encontrado.");
        return std::nullopt;
    }
    if (identifiers.EntryNumber() > 0) identifiers.Load(false);
    return record;
}

}  // namespace kovra
