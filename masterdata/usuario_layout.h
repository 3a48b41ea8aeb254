#pragma once
// The user record of the office table "USUARIOS" (1697 bytes); profiles of
// "USUARIOSPERFIL" share the layout, the number field naming the profile. The
// rights block holds one byte per right: right n is the byte at 47 + n.
// Bytes not named here belong to the office's other programs.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "masterdata/raw_field_spec.h"

namespace kovra::usuario {

inline constexpr int32_t kRecordSize = 1697;

inline constexpr int32_t kInUse = 0;
inline constexpr int32_t kNro = 1;
inline constexpr int32_t kNome = 7;
inline constexpr int32_t kRightsOffset = 48;
inline constexpr int32_t kRightsSize = 1536;
inline constexpr int32_t kPassword = 1584;
inline constexpr int32_t kProfile = 1597;
inline constexpr int32_t kDepartments = 1601;

inline constexpr int32_t kNroCapacity = 5;
inline constexpr int32_t kNomeCapacity = 40;
inline constexpr int32_t kPasswordCapacity = 12;

// Rights this system consults.
inline constexpr int32_t kRightMessaging = 70;
inline constexpr int32_t kRightArchive = 71;

std::span<const RawFieldSpec> Fields();

bool InUse(const char* record);
std::string Number(const char* record);
std::string Name(const char* record);
std::string Password(const char* record);
int32_t Profile(const char* record);
uint8_t Departments(const char* record);

// In use, and its number, trimmed, equals the trimmed text exactly ("07"
// does not find "7").
bool MatchesNumber(const char* record, std::string_view number);

// Rights outside 1..1536 are never granted.
bool HasRight(const char* record, int32_t right);
void SetRight(char* record, int32_t right, bool granted);
// Copies the whole rights block of `from` over that of `to`.
void CopyRights(const char* from, char* to);

}  // namespace kovra::usuario
