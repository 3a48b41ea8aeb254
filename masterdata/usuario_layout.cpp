/*
 * Reads and writes the user record in place, by fixed offsets. The accessors take a bare pointer,
 * so the caller must supply a full record; the rights functions share one range check that keeps
 * them inside the rights block.
 */
#include "masterdata/usuario_layout.h"

#include <cstring>

#include "foundation/text_rules.h"
#include "masterdata/raw_fields.h"

namespace kovra::usuario {
namespace {

constexpr RawFieldSpec kFields[] = {
    {"usNro", FieldType::kText, kNro, kNroCapacity + 1, "Nro"},
    {"usNome", FieldType::kText, kNome, kNomeCapacity + 1, "Nome"},
};

// Rights count from 1, so right 1 falls on byte 48 and right 1536 on byte 1583, the last before
// the password.
constexpr int32_t kRightBase = kRightsOffset - 1;

}  // namespace

std::span<const RawFieldSpec> Fields() {
    return kFields;
}

bool InUse(const char* record) {
    return raw::FlagAt(record, kInUse);
}
std::string Number(const char* record) {
    return raw::TextAt(record, kNro, kNroCapacity);
}
std::string Name(const char* record) {
    return raw::TextAt(record, kNome, kNomeCapacity);
}
std::string Password(const char* record) {
    return raw::TextAt(record, kPassword, kPasswordCapacity);
}
int32_t Profile(const char* record) {
    return raw::Int32At(record, kProfile);
}
uint8_t Departments(const char* record) {
    // Without the cast, values from 128 up would turn negative where char is signed.
    return static_cast<uint8_t>(record[kDepartments]);
}

bool MatchesNumber(const char* record, std::string_view number) {
    return InUse(record) && Trim(Number(record)) == Trim(number);
}

bool HasRight(const char* record, int32_t right) {
    if (right < 1 || right > kRightsSize) return false;
    // Any non-zero byte counts as granted, although SetRight writes only 1.
    return record[kRightBase + right] != 0;
}

void SetRight(char* record, int32_t right, bool granted) {
    if (right < 1 || right > kRightsSize) return;
    record[kRightBase + right] = granted ? 1 : 0;
}

void CopyRights(const char* from, char* to) {
    // memcpy requires that the two blocks do not overlap, so pass two separate records.
    std::memcpy(to + kRightsOffset, from + kRightsOffset, kRightsSize);
}

}  // namespace kovra::usuario
