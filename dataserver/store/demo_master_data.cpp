// The demo office's raw tables and access settings: who may log in, with
// which rights, and which companies each user sees.
#include "dataserver/store/demo_office.h"
#include "dataserver/store/office_files.h"
#include "dataserver/store/office_layout.h"
#include "dataserver/store/raw_tables.h"
#include "dataserver/store/record_layouts.h"

namespace kovra::server::demo {

namespace {

using layout::kRightArchive;
using layout::kRightMessaging;

// Of the profiles below, just the first holds this right.
constexpr int kRightSubjects = 69;

// Fields the company list lacks are computed from the code, so each run gives the same records.
// Company 3 gets street number 121, postal code 01001003, state registration 000113703701 and
// phone 32003333.
std::vector<std::string> CompanyRecords() {
    std::vector<std::string> records;
    for (const auto& c : Companies()) {
        layout::Company company;
        company.Code = c.Code;
        company.Name = c.Name;
        company.FantasyName = c.FantasyName;
        company.Identifier = CnpjOf(c);
        company.City = c.City;
        company.State = c.State;
        company.Activity = c.Activity;
        company.Street = "Rua das Flores";
        company.StreetNumber = std::to_string(100 + c.Code * 7);
        company.District = "Centro";
        company.PostalCode = "01001" + Digits(c.Code, 3);
        company.StateRegistration = Digits(110000000LL + c.Code * 1234567LL, 12);
        company.PhoneArea = "11";
        company.Phone = "3" + Digits(2000000 + c.Code * 1111, 7);
        // The remainder keeps the month between 1 and 9, so the fixed 0 before it always gives two
        // digits: code 3 yields 01/04/2003, and code 9 yields 01/01/2009.
        company.ActivityStart = "01/0" + std::to_string(1 + c.Code % 9) + "/20" + Digits(c.Code, 2);
        company.EstablishmentType = c.Code == 5 ? 2 : 1;
        company.Simples = c.Code % 2 == 1;
        records.push_back(layout::BuildCompany(company));
    }
    return records;
}

// A profile is stored in the same layout as a user, with just number, name and rights filled in.
// The numbers 1 to 3 are what the Profile field of a user refers to, so they must stay in step
// with Users().
std::vector<std::string> ProfileRecords() {
    auto profile = [](int number, const char* name, std::set<int> rights) {
        layout::User record;
        record.Number = std::to_string(number);
        record.Name = name;
        record.Rights = std::move(rights);
        return layout::BuildUser(record);
    };
    return {profile(1, "GER\xCANCIA", {kRightSubjects, kRightMessaging, kRightArchive}),
            profile(2, "ATENDIMENTO", {kRightMessaging}), profile(3, "FINANCEIRO", {})};
}

// No rights are set on the users themselves; each record carries the number of its profile and its
// department bits.
std::vector<std::string> UserRecords() {
    std::vector<std::string> records;
    for (const auto& u : Users()) {
        layout::User record;
        record.Number = std::to_string(u.Number);
        record.Name = u.Name;
        record.Password = u.Password;
        record.Profile = u.Profile;
        record.Departments = u.Departments;
        records.push_back(layout::BuildUser(record));
    }
    // A former employee: the record is deleted (in-use byte 0) and is never found.
    layout::User former;
    // Number 6 is absent from Users(), so UserByNumber(6) raises an error and no other demo record
    // may refer to this user through it.
    former.InUse = false;
    former.Number = "6";
    former.Name = "FABIO LIMA";
    former.Password = "fabio123";
    former.Profile = 1;
    records.push_back(layout::BuildUser(former));
    return records;
}

// Company 0 stands for all companies. It has to be caught before the lookup, because
// CompanyByCode(0) would throw; an unknown user or other company code does throw.
layout::Access Entry(int user, int company, bool deny = false) {
    layout::Access access;
    access.UserNumber = user;
    access.CompanyCode = company;
    access.UserName = UserByNumber(user).Name;
    access.CompanyName = company == 0 ? "TODAS AS EMPRESAS" : CompanyByCode(company).Name;
    access.Deny = deny;
    return access;
}

// Access mode 1 is on: Ana and Carla see every company, Bruno every company
// but 12, Daniel four companies, Elisa three.
std::vector<std::string> AccessRecords() {
    // An entry with true is a denial. Bruno's pair means all companies less 12, while Elisa's
    // denial of 12 comes on top of her three grants and leaves them as they are.
    std::vector<layout::Access> entries = {
        Entry(1, 0), Entry(2, 12, true), Entry(2, 0), Entry(3, 0), Entry(4, 1), Entry(4, 2),
        Entry(4, 3), Entry(4, 4),        Entry(5, 1), Entry(5, 5), Entry(5, 9), Entry(5, 12, true),
    };
    std::vector<std::string> records;
    for (const auto& entry : entries)
        records.push_back(layout::BuildAccess(entry));
    return records;
}

void WriteAccessSettings(const std::filesystem::path& root) {
    // Indicator 0 selects the folder "BREDAS" for the access settings.
    WriteOfficeFile(root, kUsageIndicatorFile, ConfigurationText({{"INDUTIUSR", "0"}}));
    // The key AE occurs once per listed company, with the code, a comma and the name as its value,
    // as in 3,TRANSPORTADORA RIO VERDE LTDA.
    WriteOfficeFile(root, kAccessSettingsFile,
                    ConfigurationText({{"AD", "1"},
                                       {"AE", "3," + std::string(CompanyByCode(3).Name)},
                                       {"AE", "12," + std::string(CompanyByCode(12).Name)}}));
}

}  // namespace

// Each builder turns demo data into finished record strings, which are then appended to the table
// of that name. The names must be ones RawTableByName knows, since its result is dereferenced at
// once.
void WriteMasterData(const std::filesystem::path& root) {
    RawTables tables(OfficeDatabase(root));
    tables.Append(*RawTableByName("EMPRESAS"), CompanyRecords());
    tables.Append(*RawTableByName("USUARIOSPERFIL"), ProfileRecords());
    tables.Append(*RawTableByName("USUARIOS"), UserRecords());
    tables.Append(*RawTableByName("USUARIOEMPRESAS"), AccessRecords());
    WriteAccessSettings(root);
}

}  // namespace kovra::server::demo
