/*
 * Pairs emoji numbers with picture names and with readable Portuguese names. The pictures live in
 * a shared list filled once by the constructor, and the readable names in a separate constant
 * table inside EmojiName. Nothing ties the two together but the number, so a new emoji needs an
 * entry in both under the same number.
 */
#include "foundation/emoji_table.h"

#include <iterator>

namespace kovra {

namespace {

// Numbers follow from position: the first picture gets first and each later one the next number.
// Inserting or removing a name inside a run therefore shifts those after it away from their
// entries in EmojiName; adding at the end does not. The record SetId returns is used unchecked, so
// it must return one for each number.
void AddRun(tMovListaIDs& table, int32_t first, std::initializer_list<const char*> pictures) {
    int32_t number = first;
    for (const char* picture : pictures)
        table.SetId(number++, "", true)->ImageName = picture;
}

}  // namespace

tIDsBlueEmoji::tIDsBlueEmoji() {
    // Ten hands, numbers 1 to 10.
    AddRun(
        *this, 1,
        {"EMOJI_MAO_DEDAOACIMA", "EMOJI_MAO_DEDAOABAIXO", "EMOJI_MAO_PUNHOFECHADO",
         "EMOJI_MAO_INDICADORDIREITA", "EMOJI_MAO_INDICADORESQUERDA", "EMOJI_MAO_INDICADORACIMA",
         "EMOJI_MAO_INDICADORABAIXO", "EMOJI_MAO_ATENCAO", "EMOJI_MAO_PAZAMOR", "EMOJI_MAO_PARE"});
    // Fourteen faces, numbers 100 to 113.
    AddRun(
        *this, 100,
        {"EMOJI_FACE_SORRISO", "EMOJI_FACE_SORRISO1", "EMOJI_FACE_SORRISO2", "EMOJI_FACE_SORRISO3",
         "EMOJI_FACE_SORRISO4", "EMOJI_FACE_PISCADELA", "EMOJI_FACE_DESCONFIADO",
         "EMOJI_FACE_TRISTE", "EMOJI_FACE_TRISTE1", "EMOJI_FACE_TRISTE2", "EMOJI_FACE_TRISTE3",
         "EMOJI_FACE_SURPRESO", "EMOJI_FACE_SURPRESO1", "EMOJI_FACE_SURPRESO2"});
    // Ten objects, numbers 200 to 209.
    AddRun(*this, 200,
           {"BLUE_IMPRESSORA", "BLUE_ADVERTENCIA", "BLUE_INTERROGACAO", "BLUE_CLIP",
            "BLUE_FOLHAESCRITA", "BLUE_DOCUMENTONOVO", "BLUE_DOCUMENTOCOPIAR", "BLUE_ATALHO",
            "BLUE_FERRAMENTAS", "BLUE_COMPUTADOR"});
    // Starts at 211, leaving 210 without a picture; EmojiName has no entry for it either. Twenty
    // pictures take it to 230, so BLUE_RAIO, fifth in the run, is 215.
    AddRun(*this, 211,
           {"BLUE_HOME",        "BLUE_GLOBO",           "BLUE_HOURGLASS1",  "BLUE_RECIBOPAGAMENTO",
            "BLUE_RAIO",        "BLUE_CLOCK1",          "BLUE_MAIS",        "BLUE_MENOS",
            "BLUE_DEFICIENTE",  "BLUE_MALETAMEDICA",    "BLUE_MALETA",      "BLUE_PRAIA",
            "BLUE_MONEY",       "BLUE_MONEYSTACK",      "BLUE_CORONAVIRUS", "BLUE_HUMANO",
            "BLUE_MONEYFISCAL", "BLUE_MONEYTYPEWRITER", "BLUE_CHAVE",       "BLUE_BOOKS"});
}

const tIDsBlueEmoji& tIDsBlueEmoji::Instance() {
    // Built on the first call, and the language makes that initialisation happen once even when
    // threads race for it. Callers share this one table and get it as const.
    static const tIDsBlueEmoji table;
    return table;
}

// The returned view points at a string literal, so it stays valid for the whole run. In the table,
// the literal for 220 is split after its hex escape because the d that follows would count as a
// hex digit.
std::string_view EmojiName(int32_t number) {
    struct Named {
        int32_t Number;
        const char* Name;
    };
    // Texts in the system's single-byte code page.
    static constexpr Named kNames[] = {
        {1, "Polegar para cima"},
        {2, "Polegar para baixo"},
        {3, "Punho fechado"},
        {4, "M\xE3o apontando para a direita"},
        {5, "M\xE3o apontando para a esquerda"},
        {6, "M\xE3o apontando para cima"},
        {7, "M\xE3o apontando para baixo"},
        {8, "M\xE3o chamando a aten\xE7\xE3o"},
        {9, "Paz e amor"},
        {10, "M\xE3o de pare"},
        {100, "Sorriso"},
        {101, "Sorriso aberto"},
        {102, "Sorriso de boca aberta"},
        {103, "Sorriso com os olhos"},
        {104, "Sorriso corado"},
        {105, "Piscadela"},
        {106, "Desconfiado"},
        {107, "Triste"},
        {108, "Desapontado"},
        {109, "Preocupado"},
        {110, "Chorando"},
        {111, "Surpreso"},
        {112, "Espantado"},
        {113, "Perplexo"},
        {200, "Impressora"},
        {201, "Advert\xEAncia"},
        {202, "Interroga\xE7\xE3o"},
        {203, "Clipe"},
        {204, "Folha escrita"},
        {205, "Documento novo"},
        {206, "C\xF3pia de documento"},
        {207, "Atalho"},
        {208, "Ferramentas"},
        {209, "Computador"},
        {211, "Casa"},
        {212, "Globo"},
        {213, "Ampulheta"},
        {214, "Recibo de pagamento"},
        {215, "Raio"},
        {216, "Rel\xF3gio"},
        {217, "Mais"},
        {218, "Menos"},
        {219, "Cadeira de rodas"},
        {220,
         "Maleta m\xE9"
         "dica"},
        {221, "Maleta"},
        {222, "Praia"},
        {223, "Dinheiro"},
        {224, "Pilha de dinheiro"},
        {225, "Coronav\xEDrus"},
        {226, "Pessoa"},
        {227, "Imposto"},
        {228, "M\xE1quina de calcular"},
        {229, "Chave"},
        {230, "Livros"},
    };
    // A linear search, so the order of entries does not affect the result as long as numbers are
    // unique.
    for (const Named& named : kNames)
        if (named.Number == number) return named.Name;
    // An unknown number such as 210 gives an empty view whose data() is null, so test for
    // emptiness before handing the pointer to a C function.
    return {};
}

}  // namespace kovra
