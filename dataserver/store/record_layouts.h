// The byte layouts of the office's raw tables, as every program of the
// office reads them: little-endian integers, counted texts (a length byte and
// the text, in a field of capacity + 1 bytes), an in-use byte first. Only the
// fields this system fills are named; the other bytes stay zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace kovra::server::layout {

inline constexpr int kCompanySize = 1263;
inline constexpr int kUserSize = 1697;
inline constexpr int kAccessSize = 132;

inline constexpr std::size_t kAccessUserOffset = 1;
inline constexpr std::size_t kAccessCompanyOffset = 5;

inline constexpr int kRightMessaging = 70;
inline constexpr int kRightArchive = 71;

// Identifier kinds of a company.
inline constexpr int kIdentifierCnpj = 1;
inline constexpr int kIdentifierCpf = 3;

struct Company {
    std::int32_t Code = 0;
    std::string Name;  // 60
    std::string Street, StreetNumber, Complement, District, PostalCode, City, State;
    std::int16_t IdentifierKind = kIdentifierCnpj;
    std::string Identifier;  // 14 digits
    std::string StateRegistration;
    std::string PhoneArea, Phone;
    std::string ActivityStart;  // dd/mm/yyyy
    std::string Activity;
    std::int16_t EstablishmentType = 1;
    bool Simples = false;
    std::string FantasyName;  // 60
};

struct User {
    bool InUse = true;
    std::string Number;  // text 5
    std::string Name;    // 40
    std::set<int> Rights;
    std::string Password;  // 12
    std::int32_t Profile = 0;
    std::uint8_t Departments = 0;  // bit 0 Pessoal, bit 1 Fiscal, bit 2 Contábil
};

struct Access {
    std::int32_t UserNumber = 0;
    std::int32_t CompanyCode = 0;  // 0 = every company
    std::string UserName, CompanyName;
    bool Deny = false;
};

std::string BuildCompany(const Company& company);
std::string BuildUser(const User& user);
std::string BuildAccess(const Access& access);

// Readers used by the indexes and by tests.
std::int32_t ReadInt32At(std::string_view record, std::size_t offset);
std::string ReadCountedAt(std::string_view record, std::size_t offset);

// Field offsets that tests and readers share.
inline constexpr std::size_t kCompanyName = 5;
inline constexpr std::size_t kCompanyIdentifier = 192;
inline constexpr std::size_t kCompanyFantasyName = 771;
inline constexpr std::size_t kUserNumber = 1;
inline constexpr std::size_t kUserName = 7;
inline constexpr std::size_t kUserRightsBase = 47;  // right n is the byte at 47 + n
inline constexpr std::size_t kUserPassword = 1584;
inline constexpr std::size_t kUserProfile = 1597;
inline constexpr std::size_t kUserDepartments = 1601;

}  // namespace kovra::server::layout
