#include "foundation/emoji_table.h"

namespace kovra {

namespace {

void AddRun(tMovListaIDs& table, int32_t first, std::initializer_list<const char*> pictures) {
    int32_t number = first;
    for (const char* picture : pictures)
        table.SetId(number++, "", true)->ImageName = picture;
}

}  // namespace

tIDsBlueEmoji::tIDsBlueEmoji() {
    AddRun(
        *this, 1,
        {"EMOJI_MAO_DEDAOACIMA", "EMOJI_MAO_DEDAOABAIXO", "EMOJI_MAO_PUNHOFECHADO",
         "EMOJI_MAO_INDICADORDIREITA", "EMOJI_MAO_INDICADORESQUERDA", "EMOJI_MAO_INDICADORACIMA",
         "EMOJI_MAO_INDICADORABAIXO", "EMOJI_MAO_ATENCAO", "EMOJI_MAO_PAZAMOR", "EMOJI_MAO_PARE"});
    AddRun(
        *this, 100,
        {"EMOJI_FACE_SORRISO", "EMOJI_FACE_SORRISO1", "EMOJI_FACE_SORRISO2", "EMOJI_FACE_SORRISO3",
         "EMOJI_FACE_SORRISO4", "EMOJI_FACE_PISCADELA", "EMOJI_FACE_DESCONFIADO",
         "EMOJI_FACE_TRISTE", "EMOJI_FACE_TRISTE1", "EMOJI_FACE_TRISTE2", "EMOJI_FACE_TRISTE3",
         "EMOJI_FACE_SURPRESO", "EMOJI_FACE_SURPRESO1", "EMOJI_FACE_SURPRESO2"});
    AddRun(*this, 200,
           {"BLUE_IMPRESSORA", "BLUE_ADVERTENCIA", "BLUE_INTERROGACAO", "BLUE_CLIP",
            "BLUE_FOLHAESCRITA", "BLUE_DOCUMENTONOVO", "BLUE_DOCUMENTOCOPIAR", "BLUE_ATALHO",
            "BLUE_FERRAMENTAS", "BLUE_COMPUTADOR"});
    AddRun(*this, 211,
           {"BLUE_HOME",        "BLUE_GLOBO",           "BLUE_HOURGLASS1",  "BLUE_RECIBOPAGAMENTO",
            "BLUE_RAIO",        "BLUE_CLOCK1",          "BLUE_MAIS",        "BLUE_MENOS",
            "BLUE_DEFICIENTE",  "BLUE_MALETAMEDICA",    "BLUE_MALETA",      "BLUE_PRAIA",
            "BLUE_MONEY",       "BLUE_MONEYSTACK",      "BLUE_CORONAVIRUS", "BLUE_HUMANO",
            "BLUE_MONEYFISCAL", "BLUE_MONEYTYPEWRITER", "BLUE_CHAVE",       "BLUE_BOOKS"});
}

const tIDsBlueEmoji& tIDsBlueEmoji::Instance() {
    static const tIDsBlueEmoji table;
    return table;
}

}  // namespace kovra
