/*
 * Describes the access record's fields in a table and reads them straight from the raw bytes. The
 * accessors take no length and do not look at the in-use byte, so the caller must pass a whole
 * 132-byte record and check its use itself.
 */
#include "masterdata/usuario_empr_layout.h"

#include "masterdata/key_texts.h"
#include "masterdata/raw_fields.h"

namespace kovra::usuario_empr {
namespace {

// Text sizes add 1 for the length byte. The fields join without gaps: 9 + 61 = 70, 70 + 61 = 131,
// and the flag fills the last byte.
constexpr RawFieldSpec kFields[] = {
    {"ueUsuario", FieldType::kInt32, kUsuario, 4, "Usuario"},
    {"ueEmpresa", FieldType::kInt32, kEmpresa, 4, "Empresa"},
    {"ueNomeUsr", FieldType::kText, kNomeUsr, kNameCapacity + 1, "Nome do Usu\xE1rio"},
    {"ueNomeEmp", FieldType::kText, kNomeEmp, kNameCapacity + 1, "Nome da Empresa"},
    {"ueNegarAc", FieldType::kBoolean, kNegarAc, 1, "Negar Acesso"},
};

}  // namespace

std::span<const RawFieldSpec> Fields() {
    return kFields;
}

int32_t User(const char* record) {
    return raw::Int32At(record, kUsuario);
}
int32_t Company(const char* record) {
    return raw::Int32At(record, kEmpresa);
}
std::string UserName(const char* record) {
    return raw::TextAt(record, kNomeUsr, kNameCapacity);
}
std::string CompanyName(const char* record) {
    return raw::TextAt(record, kNomeEmp, kNameCapacity);
}
bool DenyAccess(const char* record) {
    return raw::FlagAt(record, kNegarAc);
}

std::string IndexKey(int32_t number) {
    return RightAligned(number, 10);
}

}  // namespace kovra::usuario_empr
