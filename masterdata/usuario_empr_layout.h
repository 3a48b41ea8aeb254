#pragma once
// The user-company access record of the office table "USUARIOEMPRESAS"
// (132 bytes). Company 0 stands for every company. The table has two server
// indexes, "USUARIO" and "EMPRESA", both keyed by the number right-aligned in
// 10 characters.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "masterdata/raw_field_spec.h"

namespace kovra::usuario_empr {

inline constexpr int32_t kRecordSize = 132;

inline constexpr int32_t kInUse = 0;
inline constexpr int32_t kUsuario = 1;
inline constexpr int32_t kEmpresa = 5;
inline constexpr int32_t kNomeUsr = 9;
inline constexpr int32_t kNomeEmp = 70;
inline constexpr int32_t kNegarAc = 131;
inline constexpr int32_t kNameCapacity = 60;

inline constexpr std::string_view kIndexUsuario = "USUARIO";
inline constexpr std::string_view kIndexEmpresa = "EMPRESA";

std::span<const RawFieldSpec> Fields();

int32_t User(const char* record);
int32_t Company(const char* record);
std::string UserName(const char* record);
std::string CompanyName(const char* record);
bool DenyAccess(const char* record);

// The key of both indexes: the number right-aligned in 10 characters.
std::string IndexKey(int32_t number);

}  // namespace kovra::usuario_empr
