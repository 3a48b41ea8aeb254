/*
 * Turns small structs of named values into complete records of the company, user and access
 * tables. Each builder starts from a zero-filled string of the full record size and writes the
 * given values through the raw setters, so whatever a test leaves out reads as zero or empty text.
 * The result contains zero bytes, so it must be handled by data() and size(), not as a C string.
 */
#pragma once
// Raw office records for tests, built byte by byte with the layouts' offsets.

#include <cstdint>
#include <set>
#include <string>

#include "masterdata/empresa_layout.h"
#include "masterdata/raw_fields.h"
#include "masterdata/usuario_empr_layout.h"
#include "masterdata/usuario_layout.h"

// Tests name only the fields they care about in designated initializers.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kovra::testing {

// Designated initializers must follow the order of declaration, so reordering the members here or
// in the structs below breaks the tests that name several of them.
struct CompanyFields {
    int32_t Code = 0;
    std::string Name;
    std::string FantasyName;
    std::string Identifier;
    std::string City;
    std::string State;
    std::string StateRegistration;
    bool InUse = true;
};

// Texts longer than a field's capacity are cut by SetTextAt, so a test must not expect an overlong
// name to come back whole.
inline std::string CompanyRecord(const CompanyFields& c) {
    std::string r(empresa::kRecordSize, '\0');
    r[empresa::kInUse] = c.InUse ? 1 : 0;
    raw::SetInt32At(r.data(), empresa::kNro, c.Code);
    raw::SetTextAt(r.data(), empresa::kNome, c.Name, empresa::kNomeCapacity);
    raw::SetTextAt(r.data(), empresa::kNomeF, c.FantasyName, empresa::kNomeFCapacity);
    raw::SetTextAt(r.data(), empresa::kIdentif, c.Identifier, empresa::kIdentifCapacity);
    raw::SetTextAt(r.data(), empresa::kCidade, c.City, empresa::kCidadeCapacity);
    raw::SetTextAt(r.data(), empresa::kUF, c.State, empresa::kUFCapacity);
    raw::SetTextAt(r.data(), empresa::kInscEst, c.StateRegistration, empresa::kInscEstCapacity);
    return r;
}

// Number is text, not an integer: "07" and "7" are different users to usuario::MatchesNumber.
struct UserFields {
    std::string Number;
    std::string Name;
    std::string Password;
    int32_t Profile = 0;
    uint8_t Departments = 0;
    std::set<int32_t> Rights;
    bool InUse = true;
};

inline std::string UserRecord(const UserFields& u) {
    std::string r(usuario::kRecordSize, '\0');
    r[usuario::kInUse] = u.InUse ? 1 : 0;
    raw::SetTextAt(r.data(), usuario::kNro, u.Number, usuario::kNroCapacity);
    raw::SetTextAt(r.data(), usuario::kNome, u.Name, usuario::kNomeCapacity);
    raw::SetTextAt(r.data(), usuario::kPassword, u.Password, usuario::kPasswordCapacity);
    raw::SetInt32At(r.data(), usuario::kProfile, u.Profile);
    r[usuario::kDepartments] = static_cast<char>(u.Departments);
    // SetRight ignores numbers outside 1..1536, so such a right in the set leaves no trace in the
    // record.
    for (int32_t right : u.Rights)
        usuario::SetRight(r.data(), right, true);
    return r;
}

// Company left at 0 gives a record that applies to every company, so a test about one company must
// set it.
struct AccessFields {
    int32_t User = 0;
    int32_t Company = 0;
    std::string UserName;
    std::string CompanyName;
    bool Deny = false;
};

inline std::string AccessRecord(const AccessFields& a) {
    std::string r(usuario_empr::kRecordSize, '\0');
    // There is no InUse member: access records built here are always in use.
    r[usuario_empr::kInUse] = 1;
    raw::SetInt32At(r.data(), usuario_empr::kUsuario, a.User);
    raw::SetInt32At(r.data(), usuario_empr::kEmpresa, a.Company);
    raw::SetTextAt(r.data(), usuario_empr::kNomeUsr, a.UserName, usuario_empr::kNameCapacity);
    raw::SetTextAt(r.data(), usuario_empr::kNomeEmp, a.CompanyName, usuario_empr::kNameCapacity);
    r[usuario_empr::kNegarAc] = a.Deny ? 1 : 0;
    return r;
}

}  // namespace kovra::testing
