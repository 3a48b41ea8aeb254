/*
 * Holds two fixed catalogues of rights and fills their containers from constant tables. The office
 * rights become a list searched by number, while the Quadrel rights are packed into fixed-size
 * binary entries that Key and Entry decode again. Add and those two readers share one set of
 * offsets, so a layout change must reach all of them. The office list and the module list are each
 * offered as one shared constant instance.
 */
#include "masterdata/rights_catalogue.h"

#include <vector>

#include "foundation/text_rules.h"
#include "masterdata/key_texts.h"
#include "masterdata/raw_fields.h"
#include "masterdata/usuario_layout.h"

namespace kovra {
namespace {

// Texts are single-byte encoded, with accented letters written as hex escapes. The last value of a
// row is its Group.
const tRegDireitoUsuario kOfficeRights[] = {
    {13, "QUADREL : USU\xC1RIOS : Movimento", 7},
    {14, "QUADREL : Arquivos Diversos : Identificadores : Movimento", 7},
    {15, "QUADREL : Arquivos Diversos : Movimento", 7},
    {16, "QUADREL : Arquivos Diversos : Consulta", 7},
    {69, "KOVRA : Assuntos : Movimento", 8},
    {usuario::kRightMessaging, "KOVRA : Acesso ao Aplicativo", 8},
    {usuario::kRightArchive, "KOVRA : Arquivar Mensagens", 8},
};

constexpr int32_t kDepartmentGrouping = -10000;

// Some literals are split right after a hex escape because the next letter is itself a hex digit:
// joined, "\xE1" and "bil" would be read as one longer escape.
const tRegQdDireito kQuadrelRights[] = {
    {10001, 4, kDepartmentGrouping, "Arquivos Diversos : Departamento : Recursos Humanos", 0},
    {10002, 4, kDepartmentGrouping, "Arquivos Diversos : Departamento : Fiscal", 0},
    {10003, 4, kDepartmentGrouping,
     "Arquivos Diversos : Departamento : Cont\xE1"
     "bil",
     0},
    {10004, 4, kDepartmentGrouping, "Arquivos Diversos : Departamento : Administrativo", 0},
    {10005, 4, kDepartmentGrouping, "Arquivos Diversos : Departamento : Indefinido", 0},
    {10006, 4, kDepartmentGrouping, "Arquivos Diversos : Grupo Especial : Indefinido", 0},
    {10007, 4, kDepartmentGrouping, "Arquivos Diversos : Grupo Especial : Guias de Recolhimento",
     0},
    {10008, 4, kDepartmentGrouping,
     "Arquivos Diversos : Oferecer Filtros Avan\xE7"
     "ados ( N\xE3o Recomendado )",
     0},
    {11000, 4, 0,
     "Kovra : Comunica\xE7\xF5"
     "es Ativas",
     0},
    {11001, 4, 0,
     "Kovra : Comunica\xE7\xF5"
     "es Arquivadas",
     0},
};

// Offsets inside a packed entry. The text has its length byte at 12 and characters from 13 to 267,
// which puts the flag at 12 + 1 + 255 = 268, the last byte of the 269-byte entry.
constexpr int32_t kNumberAt = 0;
constexpr int32_t kModuleAt = 4;
constexpr int32_t kGroupingAt = 8;
constexpr int32_t kTextAt = 12;
constexpr int32_t kFlagAt = kTextAt + 1 + tRegQdDireito::kTextCapacity;

}  // namespace

tMovListaDireitosUsuario::tMovListaDireitosUsuario() {
    for (const tRegDireitoUsuario& right : kOfficeRights)
        AddCopy(right);
}

const tMovListaDireitosUsuario& tMovListaDireitosUsuario::Instance() {
    // Built on the first call and kept until the program ends, so pointers that Find returns from
    // this instance stay usable.
    static const tMovListaDireitosUsuario catalogue;
    return catalogue;
}

const tRegDireitoUsuario* tMovListaDireitosUsuario::Find(int32_t number) const {
    for (const tRegDireitoUsuario& right : *this) {
        if (right.Number == number) return &right;
    }
    return nullptr;
}

// An unknown number gives an empty text, so callers need no null check as they do with Find.
std::string tMovListaDireitosUsuario::TextOf(int32_t number) const {
    const tRegDireitoUsuario* right = Find(number);
    return right != nullptr ? right->Text : std::string();
}

tIDsQdModulos::tIDsQdModulos() {
    SetId(kComum, "Comum", false);
}

const tIDsQdModulos& tIDsQdModulos::Instance() {
    static const tIDsQdModulos modules;
    return modules;
}

tBlocoRegQdDireitos::tBlocoRegQdDireitos() : tBlocoDados(kEntrySize) {
    for (const tRegQdDireito& right : kQuadrelRights)
        Add(right);
    SetSortMode(kByText);
}

// Number 10001 becomes five blanks and "10001"; module 4 becomes " 4" before the text, which
// groups entries by module and then alphabetically. An unknown mode gives the same empty key for
// all entries.
std::string tBlocoRegQdDireitos::Key(int32_t i) const {
    const char* r = At(i);
    const std::string text = raw::TextAt(r, kTextAt, tRegQdDireito::kTextCapacity);
    switch (SortMode()) {
        case kByNumber:
            return RightAligned(raw::Int32At(r, kNumberAt), 10);
        case kByText:
            return UpperText(text);
        case kByModule:
            return RightAligned(raw::Int32At(r, kModuleAt), 2) + UpperText(text);
        default:
            return {};
    }
}

tRegQdDireito tBlocoRegQdDireitos::Entry(int32_t i) const {
    const char* r = At(i);
    return {raw::Int32At(r, kNumberAt), raw::Int32At(r, kModuleAt), raw::Int32At(r, kGroupingAt),
            raw::TextAt(r, kTextAt, tRegQdDireito::kTextCapacity),
            static_cast<uint8_t>(r[kFlagAt])};
}

int32_t tBlocoRegQdDireitos::Add(const tRegQdDireito& right) {
    // The buffer starts zeroed and a text beyond 255 characters is cut by SetTextAt, so the flag
    // byte after it is not overwritten.
    std::vector<char> entry(kEntrySize, '\0');
    raw::SetInt32At(entry.data(), kNumberAt, right.Number);
    raw::SetInt32At(entry.data(), kModuleAt, right.Module);
    raw::SetInt32At(entry.data(), kGroupingAt, right.Grouping);
    raw::SetTextAt(entry.data(), kTextAt, right.Text, tRegQdDireito::kTextCapacity);
    entry[kFlagAt] = static_cast<char>(right.Flag);
    return Append(entry.data());
}

}  // namespace kovra
