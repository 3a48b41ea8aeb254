/*
 * Looks up the Portuguese cp1252 text for a result code in a table built on the first call, with
 * one general text for codes not listed, such as 1.
 */
#include "updater/unzip_results.h"

#include <map>

namespace kovra::updater {

std::string UnzipResultDescription(int code) {
    // Some texts are split in two because a hex escape takes in every hex digit after it: "\xED"
    // followed directly by "da" would be read as one escape. Keep the split wherever the next
    // letter is a digit or a to f.
    static const std::map<int, std::string> descriptions = {
        {0, "Sucesso"},
        {2, "Fim inesperado do arquivo ZIP"},
        {3, "Erro de estrutura no arquivo ZIP"},
        {4, "falta de mem\xF3ria"},
        {5, "falta de mem\xF3ria"},
        {9, "Arquivo n\xE3o encontrado"},
        {11, "Nada para fazer"},
        {12, "Mesmo volume para SRC e Destino n\xE3o permitido par multi-volume"},
        {25, "Indexador fora do limite"},
        {28,
         "Erro criando arquivo de sa\xED"
         "da"},
        {29,
         "Erro abrindo arquivo de sa\xED"
         "da"},
        {39, "Erro de CRC"},
        {40, "Opera\xE7\xE3o cancelada pela Aplica\xE7\xE3o"},
        {41, "Arquivo ignorado, criptografado"},
        {42, "M\xE9todo de compress\xE3o desconhecido"},
        {44,
         "C\xF3"
         "digo de criptografia n\xE3o reconhecido ou n\xE3o fornecido"},
        {45, "Reentrada n\xE3o permitida"},
        {46, "N\xE3o \xE9 poss\xEDvel criar item do volume"},
        {47, "Estrutura de comando inv\xE1lida"},
        {48, "Opera\xE7\xE3o cancelada pelo Usu\xE1rio"},
        {49, "Opera\xE7\xE3o ignorada pelo Usu\xE1rio"},
        {50, "Disco cheio"},
    };
    const auto found = descriptions.find(code);
    return found == descriptions.end() ? "Erro n\xE3o identificado." : found->second;
}

}  // namespace kovra::updater
