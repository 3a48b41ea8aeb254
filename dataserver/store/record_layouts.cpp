/*
 * Builds the fixed byte images of company, user and access records and reads single fields back
 * out of them. Each builder starts from a zero-filled string of the full record size and writes
 * fields at fixed offsets, so gaps and unused text space stay zero. Offsets and capacities depend
 * on each other: widening one field would overwrite the next.
 */
#include "dataserver/store/record_layouts.h"

#include <cstring>

namespace kovra::server::layout {

namespace {

void PutInt32(std::string& record, std::size_t offset, std::int32_t value) {
    // Going through unsigned keeps the shifts free of sign effects. The value 300 is stored as the
    // bytes 2C 01 00 00, whatever the byte order of the machine.
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void PutInt16(std::string& record, std::size_t offset, std::int16_t value) {
    auto bits = static_cast<std::uint16_t>(value);
    record[offset] = static_cast<char>(bits & 0xFF);
    record[offset + 1] = static_cast<char>(bits >> 8);
}

// A counted text of `capacity` characters occupies capacity + 1 bytes.
void PutCounted(std::string& record, std::size_t offset, std::string_view text,
                std::size_t capacity) {
    // Longer text is cut without an error. The capacities used here are at most 60, so the length
    // fits in its one byte.
    text = text.substr(0, capacity);
    record[offset] = static_cast<char>(text.size());
    std::memcpy(record.data() + offset + 1, text.data(), text.size());
}

}  // namespace

std::string BuildCompany(const Company& c) {
    std::string r(kCompanySize, '\0');
    r[0] = 1;
    PutInt32(r, 1, c.Code);
    // The field takes 61 bytes, 5 to 65, which is why the street starts at 66; the fields after it
    // follow by the same sum.
    PutCounted(r, kCompanyName, c.Name, 60);
    PutCounted(r, 66, c.Street, 40);
    PutCounted(r, 107, c.StreetNumber, 6);
    PutCounted(r, 114, c.Complement, 20);
    PutCounted(r, 135, c.District, 20);
    PutCounted(r, 156, c.PostalCode, 9);
    PutCounted(r, 166, c.City, 20);
    PutCounted(r, 187, c.State, 2);
    PutInt16(r, 190, c.IdentifierKind);
    PutCounted(r, kCompanyIdentifier, c.Identifier, 14);
    PutCounted(r, 207, c.StateRegistration, 18);
    PutCounted(r, 226, c.PhoneArea, 2);
    PutCounted(r, 229, c.Phone, 11);
    PutCounted(r, 561, c.ActivityStart, 10);
    PutCounted(r, 572, c.Activity, 60);
    PutInt16(r, 633, c.EstablishmentType);
    PutInt32(r, 635, 1);
    r[644] = c.Simples ? 1 : 0;
    PutCounted(r, kCompanyFantasyName, c.FantasyName, 60);
    return r;
}

std::string BuildUser(const User& u) {
    std::string r(kUserSize, '\0');
    r[0] = u.InUse ? 1 : 0;
    PutCounted(r, kUserNumber, u.Number, 5);
    PutCounted(r, kUserName, u.Name, 40);
    for (int right : u.Rights) {
        // Rights outside 1 to 1536 are skipped. Right 1 falls on byte 48, just after the name, and
        // right 1536 on byte 1583, just before the password at 1584.
        if (right >= 1 && right <= 1536) r[kUserRightsBase + right] = 1;
    }
    PutCounted(r, kUserPassword, u.Password, 12);
    PutInt32(r, kUserProfile, u.Profile);
    r[kUserDepartments] = static_cast<char>(u.Departments);
    return r;
}

std::string BuildAccess(const Access& a) {
    std::string r(kAccessSize, '\0');
    r[0] = 1;
    PutInt32(r, kAccessUserOffset, a.UserNumber);
    PutInt32(r, kAccessCompanyOffset, a.CompanyCode);
    PutCounted(r, 9, a.UserName, 60);
    PutCounted(r, 70, a.CompanyName, 60);
    r[131] = a.Deny ? 1 : 0;
    return r;
}

std::int32_t ReadInt32At(std::string_view record, std::size_t offset) {
    // A record too short for the field reads as 0, which a caller cannot tell from a stored 0.
    if (record.size() < offset + 4) return 0;
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(record[offset + i]);
    return static_cast<std::int32_t>(bits);
}

std::string ReadCountedAt(std::string_view record, std::size_t offset) {
    if (record.size() <= offset) return {};
    // Read as unsigned, a length byte above 127 does not turn negative. If it promises more than
    // the record holds, substr stops at the record's end.
    auto length = static_cast<unsigned char>(record[offset]);
    return std::string(record.substr(offset + 1, length));
}

}  // namespace kovra::server::layout
