// kovra-dataserver check-access: what an office user reaches on a server that
// checks access, told the way the access rules see it.
#include <sstream>

#include "dataserver/store/file_store_access.h"
#include "dataserver/store/office_layout.h"
#include "dataserver/store/office_service.h"
#include "dataserver/store/raw_tables.h"
#include "dataserver/store/server_login.h"
#include "masterdata/access_settings.h"
#include "masterdata/empresa_layout.h"
#include "masterdata/usuario_layout.h"

namespace kovra::server {

namespace {

// The accented letter ends its own literal: a hex escape would take the "b".
constexpr const char* kDepartments[] = {"1 Pessoal", "2 Fiscal",
                                        ("3 Cont\xE1"
                                         "bil")};

std::string YesNo(bool value) {
    return value ? "yes" : "no";
}

// Lists the companies that are in use and that MayWorkFor accepts, the same test the gate applies
// to raw EMPRESAS records, so the report and the server agree on them.
std::string Companies(RawTables& tables, const SessionAccess& access) {
    std::string lines;
    const auto table = *RawTableByName("EMPRESAS");
    for (const auto& record : tables.Read(table, 0, tables.Count(table))) {
        // The length test has to come first: InUse, Code and Name read at places inside the record
        // and are given no length.
        if (record.size() < empresa::kRecordSize || !empresa::InUse(record.data())) continue;
        const int32_t code = empresa::Code(record.data());
        if (access.MayWorkFor(code)) {
            lines += "  " + std::to_string(code) + " " + empresa::Name(record.data()) + "\n";
        }
    }
    // An empty result is spelled out, so the reader can tell a user without companies from a
    // report that was cut short.
    return lines.empty() ? "  (none)\n" : lines;
}

// Which setting decided the access mode.
std::string AccessModeSource(ServerLogin& login) {
    // Tells a mode that was read from the settings apart from one that applies because the
    // settings are absent.
    const std::string file = login.AccessSettingsName();
    if (!login.HasAccessSettings()) return ", since " + file + " does not exist";
    return ", set by AD in " + file;
}

}  // namespace

// Builds the report from the same ServerLogin that the gate logs users in with, but asks for no
// password. On failure it returns an empty string and fills error; error is cleared at the start,
// so an old text in it cannot pass for a new failure.
std::string DescribeUserAccess(const std::filesystem::path& dir, std::string_view user,
                               std::string& error, const AccessOptions& options) {
    error.clear();
    // Tested before RawTables is built on the path, so a wrong folder gives a plain message.
    if (!std::filesystem::exists(OfficeDatabase(dir))) {
        error = OfficeDatabase(dir).string() + " does not exist";
        return {};
    }
    RawTables tables(OfficeDatabase(dir));
    ServerLogin login(tables, dir);
    std::string record;
    // UserWithRights fills record, and everything below depends on it: ReadAccess derives the
    // access from it, and the name and right 70 are read straight from it.
    if (!login.UserWithRights(user, record)) {
        error = "no user " + std::string(user) + " in USUARIOS";
        return {};
    }
    SessionAccess access;
    login.ReadAccess(record, access);
    std::ostringstream out;
    out << "user " << access.NumberText << " " << usuario::Name(record.data()) << " ("
        << access.UserKey << ")\n"
        << "profile " << access.Profile << "\n"
        << "may log in (right 70): "
        << YesNo(usuario::HasRight(record.data(), usuario::kRightMessaging)) << "\n"
        << "may archive (right 71): " << YesNo(access.MayArchive) << "\n"
        << "departments:";
    // Departments are numbered from 1 and the names from 0, so department 3 takes kDepartments[2].
    // Raising the upper bound needs another name in that array.
    for (int department = 1; department <= 3; ++department) {
        if (access.HasDepartment(department)) out << " " << kDepartments[department - 1];
    }
    // In any mode other than the restricted one the text promises every company, while the list
    // below still shows just those marked as in use.
    out << "\naccess mode " << access.AccessMode << AccessModeSource(login)
        << (access.AccessMode == tCfgAcessoEmpresas::kRestrictedMode
                ? ": the companies USUARIOEMPRESAS allows"
                : ": every company (USUARIOEMPRESAS is not read)")
        << "\ncompanies:\n"
        << Companies(tables, access)
        << "office tables: his own USUARIOS record (password blank), his profile, his "
           "USUARIOEMPRESAS rows, the companies above\n"
        << "conversations: his own, and those of his departments in the companies above\n"
        << "stored files: of the companies above; may post, change and delete them: "
        << YesNo(MayChangeFileStore(access, options)) << "\n";
    return out.str();
}

}  // namespace kovra::server
