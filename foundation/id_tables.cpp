/*
 * Each table fills its rows in its constructor, either by adopting a ready-made row list or, when
 * rows carry a picture, one at a time through AddRow. Instance() builds a table on its first call
 * and then hands out that same const object. Callers look rows up by id, so the ids are the
 * contract and the captions are only for display.
 */
#include "foundation/id_tables.h"

#include "foundation/text_rules.h"

namespace kovra {

namespace {

// SetId runs with alwaysNew false, so repeating an id in a constructor would overwrite the earlier
// row's text and picture instead of adding a row.
void AddRow(tMovListaIDs& table, int32_t id, std::string_view text, std::string_view image) {
    table.SetId(id, text, false)->ImageName = std::string(image);
}

}  // namespace

tIDsBoolBasico::tIDsBoolBasico()
    : tMovListaIDs({NewIdRow(1, "N\xE3o Importa"), NewIdRow(2, "Sim"), NewIdRow(3, "N\xE3o")}) {}

const tIDsBoolBasico& tIDsBoolBasico::Instance() {
    static const tIDsBoolBasico table;
    return table;
}

tIDsBlueFileExt::tIDsBlueFileExt() {
    AddRow(*this, 1, "", "BLUE_PDFLOGO");
    AddRow(*this, 2, "", "BLUE_WORDLOGO");
    AddRow(*this, 3, "", "BLUE_EXCELLOGO");
    AddRow(*this, 4, "", "BLUE_FOLHAESCRITA");
    AddRow(*this, 5, "", "BLUE_ZIP");
}

const tIDsBlueFileExt& tIDsBlueFileExt::Instance() {
    static const tIDsBlueFileExt table;
    return table;
}

// The first match wins, and the text may be longer than an extension: " .docx " becomes ".DOCX",
// contains DOC and gives 2, while "pdf_notes.txt" gives 4 because TXT is tested before PDF.
int tIDsBlueFileExt::FileKindOf(std::string_view extension) {
    const std::string upper = UpperText(Trim(extension));
    const auto has = [&](const char* part) { return upper.find(part) != std::string::npos; };
    if (has("TXT")) return 4;
    if (has("PDF")) return 1;
    if (has("DOC")) return 2;
    if (has("XLS") || has("CSV")) return 3;
    if (has("ZIP") || has("RAR")) return 5;
    return -1;
}

// Kinds start at 1 and the pictures sit in kind order, hence the minus 1: with firstImageIndex_
// 10, ".xlsx" is kind 3 and gives 12. The -1 must be tested first, or an unknown extension would
// yield an index below the first picture.
int tIDsBlueFileExt::ImageIndexOf(std::string_view extension) const {
    const int kind = FileKindOf(extension);
    return kind < 0 ? -1 : firstImageIndex_ + kind - 1;
}

// Ids start at 0 here while list positions start at 1, so id 0 is at position 1 and the two must
// not be mixed.
tIDsKovraCampos::tIDsKovraCampos() {
    AddRow(*this, 0, "Mensagem", "BLUE_COMENTARIO");
    AddRow(*this, 1, "Emiss\xE1rio", "BLUE_USUARIO");
    AddRow(*this, 2, "Anexo", "BLUE_CLIP");
    AddRow(*this, 3, "Chave", "BLUE_CHAVE");
}

const tIDsKovraCampos& tIDsKovraCampos::Instance() {
    static const tIDsKovraCampos table;
    return table;
}

tIDsIdfEmpresa::tIDsIdfEmpresa()
    : tMovListaIDs({NewIdRow(1, "CNPJ"), NewIdRow(2, "CEI/CNO"), NewIdRow(3, "CPF"),
                    NewIdRow(4, "CAEPF")}) {}

const tIDsIdfEmpresa& tIDsIdfEmpresa::Instance() {
    static const tIDsIdfEmpresa table;
    return table;
}

tIDsEmpresaTipoEstab::tIDsEmpresaTipoEstab()
    : tMovListaIDs({NewIdRow(1, "\xDAnico"), NewIdRow(2, "Matriz"), NewIdRow(3, "Filial")}) {}

const tIDsEmpresaTipoEstab& tIDsEmpresaTipoEstab::Instance() {
    static const tIDsEmpresaTipoEstab table;
    return table;
}

tIDsMensTipo::tIDsMensTipo() {
    AddRow(*this, 0, "Novo", "BLUE_NEWBANNER");
    AddRow(*this, 1, "Aviso", "BLUE_ADVERTENCIA");
    AddRow(*this, 2, "Atualiza\xE7\xE3o", "BLUE_GEAR");
    AddRow(*this, 3, "Nova Vers\xE3o", "BLUE_QVPLUS");
}

const tIDsMensTipo& tIDsMensTipo::Instance() {
    static const tIDsMensTipo table;
    return table;
}

std::string tIDsMensTipo::PictureOf(int32_t kind) const {
    const tRegIDs* row = FindId(kind);
    return row ? row->ImageName : "MR_LUZVRDON3232";
}

}  // namespace kovra
