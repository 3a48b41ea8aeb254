/*
 * Maps error codes to fixed Portuguese texts and builds the exception from them. A text given by
 * the caller wins over the table, and the code is kept either way.
 */
#include "dataclient/server_error.h"

#include <array>

namespace kovra {

std::string ServerErrorText(int code) {
    // Indexed by code, so the order must follow ServerErrorCode; the accented letters are single
    // Latin-1 bytes, not UTF-8.
    static const std::array<const char*, 11> kTexts = {
        "Erro",
        "Tempo m\xE1ximo de espera de resposta do servidor de dados foi esgotado",
        "",
        "Nro de registros maior que o m\xE1ximo esperado",
        "Nro de registros obtidos diferente do esperado",
        "Handle n\xE3o encontrado na lista do cliente de dados",
        "Tamanho dos dados recebidos diferente do esperado",
        "Dados recebidos diferente do esperado",
        "Resposta de outra fun\xE7\xE3o anterior, sendo esperada do servidor",
        "Par\xE2mtro interno inv\xE1lido",
        "Conex\xE3o terminada inesperadamente.",
    };
    if (code < 0 || code >= static_cast<int>(kTexts.size())) return {};
    return kTexts[static_cast<size_t>(code)];
}

EServidorDadosError::EServidorDadosError(int code, const std::string& text)
    : std::runtime_error(text.empty() ? ServerErrorText(code) : text), code_(code) {}

}  // namespace kovra
