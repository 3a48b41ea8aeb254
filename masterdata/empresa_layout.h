#pragma once
// The company record of the office table "EMPRESAS": 1263 bytes, an in-use
// byte first, then the fields below at fixed offsets. The bytes between the
// described fields belong to the office's other programs and are carried
// unchanged wherever a whole record is copied.

#include <cstdint>
#include <span>
#include <string>

#include "masterdata/raw_field_spec.h"

namespace kovra::empresa {

inline constexpr int32_t kRecordSize = 1263;

inline constexpr int32_t kInUse = 0;
inline constexpr int32_t kNro = 1;
inline constexpr int32_t kNome = 5;
inline constexpr int32_t kCidade = 166;
inline constexpr int32_t kUF = 187;
inline constexpr int32_t kTpIdfEmpr = 190;
inline constexpr int32_t kIdentif = 192;
inline constexpr int32_t kInscEst = 207;
inline constexpr int32_t kTipoEstab = 633;
inline constexpr int32_t kNomeF = 771;

inline constexpr int32_t kNomeCapacity = 60;
inline constexpr int32_t kCidadeCapacity = 20;
inline constexpr int32_t kUFCapacity = 2;
inline constexpr int32_t kIdentifCapacity = 14;
inline constexpr int32_t kInscEstCapacity = 18;
inline constexpr int32_t kNomeFCapacity = 60;

// Every described field, in record order.
std::span<const RawFieldSpec> Fields();

bool InUse(const char* record);
int32_t Code(const char* record);
std::string Name(const char* record);
std::string FantasyName(const char* record);
std::string City(const char* record);
std::string State(const char* record);
std::string Identifier(const char* record);
std::string StateRegistration(const char* record);

// The fantasy name when it is not blank, otherwise the name; as stored.
std::string DisplayName(const char* record);

}  // namespace kovra::empresa
