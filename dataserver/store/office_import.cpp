// Importing companies and users from CSV files into an office's raw tables.
// A file is taken whole or not at all: every line is checked first and the
// errors of all lines are answered together. Columns are listed in README.md.
#include <charconv>
#include <set>

#include "dataserver/store/csv_reader.h"
#include "dataserver/store/office_layout.h"
#include "dataserver/store/office_service.h"
#include "dataserver/store/raw_tables.h"
#include "dataserver/store/record_layouts.h"
#include "dataserver/store/server_login.h"
#include "dataserver/store/store_error.h"
#include "masterdata/access_settings.h"

namespace kovra::server {

namespace {

// The message in CheckUser spells this limit out, so the two change together.
constexpr int kMaxUserNumber = 99999;

// The whole text must be a number that fits an int: "12a", " 5" and "+5" give nothing, nor does an
// empty or overflowing one. "-5" is accepted, which ImportUsers relies on for denied companies, so
// callers test the range themselves.
std::optional<int> NumberOf(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The blank added at the end closes the last word. Separators in a row make no empty words: "1|2
// /3" gives "1", "2" and "3", and an empty text gives none.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text + " ") {
        if (c == ' ' || c == '|' || c == '/') {
            if (!current.empty()) words.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return words;
}

// Collects the errors line by line so that an import can go on checking after the first one. Both
// imports append nothing once Any is true.
class Problems {
  public:
    void Add(const CsvRow& row, const std::string& text) {
        text_ += "line " + std::to_string(row.Line) + ": " + text + "\n";
    }
    bool Any() const { return !text_.empty(); }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

// Gives an empty text when nothing is missing. Names are compared letter by letter, so the case in
// the file's header counts.
std::string MissingColumns(const CsvFile& csv, std::initializer_list<const char*> required) {
    std::string missing;
    for (const char* column : required) {
        if (std::find(csv.Columns.begin(), csv.Columns.end(), column) == csv.Columns.end()) {
            missing += std::string(missing.empty() ? "" : ", ") + column;
        }
    }
    return missing.empty() ? "" : "missing columns: " + missing;
}

// Rows whose first byte is zero are passed over, here and in the other readers of raw records
// below, so their codes count as free.
std::set<int> ExistingCompanies(RawTables& tables) {
    std::set<int> codes;
    auto table = *RawTableByName("EMPRESAS");
    for (const auto& record : tables.Read(table, 0, tables.Count(table))) {
        if (record[0] != 0) codes.insert(layout::ReadInt32At(record, 1));
    }
    return codes;
}

// Serves both USUARIOS and USUARIOSPERFIL, which are read with the same offsets. The stored text
// is turned into a number, so "007" and "7" count as the same user; a text that is no number is
// skipped.
std::map<int, std::string> ExistingNumbers(RawTables& tables, const char* name) {
    std::map<int, std::string> numbers;
    auto table = *RawTableByName(name);
    for (const auto& record : tables.Read(table, 0, tables.Count(table))) {
        if (record[0] == 0) continue;
        if (auto n = NumberOf(layout::ReadCountedAt(record, layout::kUserNumber))) {
            numbers[*n] = layout::ReadCountedAt(record, layout::kUserName);
        }
    }
    return numbers;
}

// A stored row wins over the fixed name for code 0, which stands for all companies. Any other
// unknown code gives an empty name.
std::string CompanyName(RawTables& tables, int code) {
    auto table = *RawTableByName("EMPRESAS");
    for (const auto& record : tables.Read(table, 0, tables.Count(table))) {
        if (record[0] != 0 && layout::ReadInt32At(record, 1) == code) {
            return layout::ReadCountedAt(record, layout::kCompanyName);
        }
    }
    return code == 0 ? "TODAS AS EMPRESAS" : "";
}

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

// What the office's access settings make of the users just stored: company
// lists that access mode 0 never reads, or, in access mode 1, users who are
// left with no company at all.
std::string AccessWarnings(RawTables& tables, const std::filesystem::path& dir,
                           const std::vector<std::string>& withCompanies,
                           const std::vector<std::string>& numbers,
                           const std::vector<std::string>& names) {
    // Reads the settings and users back from the office, so this has to run after the new rows are
    // appended.
    ServerLogin login(tables, dir);
    const int16_t mode = login.AccessMode();
    const std::string file = login.AccessSettingsName();
    const std::string source =
        login.HasAccessSettings() ? "AD in " + file : file + " does not exist";
    // Outside the restricted mode, company lists change nothing, so the warning comes only if the
    // file held some.
    if (mode != tCfgAcessoEmpresas::kRestrictedMode) {
        if (withCompanies.empty()) return {};
        return "warning: the office's access mode is " + std::to_string(mode) + " (" + source +
               "): every user sees every company, and the empresas of these users have no "
               "effect: " +
               Joined(withCompanies) + ". For per-user companies set AD=1 in " + file +
               " (a new office: init --restricted).\n";
    }
    std::vector<std::string> without;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // UserWithRights fills the stored record and ReadAccess works out the companies from it,
        // as the login sees them. The two lists run in parallel: names[i] must describe
        // numbers[i].
        std::string record;
        if (!login.UserWithRights(numbers[i], record)) continue;
        SessionAccess access;
        login.ReadAccess(record, access);
        if (access.User.Companies.Count() == 0) without.push_back(names[i]);
    }
    if (without.empty()) return {};
    return "warning: the office's access mode is 1 (" + source +
           "), and these users may work for no company, so they cannot log in: " + Joined(without) +
           ". Give them empresas (0 for every company).\n";
}

// Runs the work on the office's open tables, which are closed when it returns. A StoreError
// becomes the answer's text, so callers handle it like any other error; an empty answer means
// success.
template <typename Work>
std::string Guarded(const std::filesystem::path& dir, Work work) {
    if (!std::filesystem::exists(OfficeDatabase(dir))) {
        return "not an office: " + dir.string() + " (create it first)";
    }
    try {
        RawTables tables(OfficeDatabase(dir));
        return work(tables);
    } catch (const StoreError& error) {
        return error.what();
    }
}

}  // namespace

// Answers an empty text on success and the errors otherwise. The report may be null and is filled
// only after the rows are stored.
std::string ImportCompanies(const std::filesystem::path& dir, const std::filesystem::path& csvFile,
                            ImportReport* report) {
    auto csv = ReadCsv(csvFile);
    if (!csv.Error.empty()) return csv.Error;
    if (auto missing = MissingColumns(csv, {"codigo", "nome"}); !missing.empty()) return missing;
    return Guarded(dir, [&](RawTables& tables) -> std::string {
        // Starts with the stored codes and takes in each good one from the file, so one test finds
        // both kinds of duplicate: if two lines have codigo 7, the second is reported.
        auto taken = ExistingCompanies(tables);
        Problems problems;
        std::vector<std::string> records;
        for (const auto& row : csv.Rows) {
            auto code = NumberOf(row.Field("codigo"));
            if (!code || *code <= 0) {
                problems.Add(row, "codigo must be a positive number");
            } else if (!taken.insert(*code).second) {
                problems.Add(row, "codigo " + std::to_string(*code) + " exists already");
            }
            if (row.Field("nome").empty() || row.Field("nome").size() > 60) {
                problems.Add(row, "nome must have 1 to 60 characters");
            }
            // Punctuation is dropped before counting, so "111.222.333-44" becomes 11 digits and is
            // stored as a CPF. An empty cnpj is allowed.
            std::string digits;
            for (char c : row.Field("cnpj")) {
                if (c >= '0' && c <= '9') digits += c;
            }
            if (!digits.empty() && digits.size() != 14 && digits.size() != 11) {
                problems.Add(row, "cnpj must have 14 digits (or 11 for a CPF)");
            }
            layout::Company company;
            // A row with errors is still built, here with code 0, so that checking can go on; the
            // test after the loop keeps such records from being stored.
            company.Code = code.value_or(0);
            company.Name = row.Field("nome");
            // Longer texts in the optional columns are cut to their length, whereas a long nome is
            // an error.
            company.FantasyName = row.Field("nome_fantasia").substr(0, 60);
            company.Identifier = digits;
            company.IdentifierKind =
                digits.size() == 11 ? layout::kIdentifierCpf : layout::kIdentifierCnpj;
            company.City = row.Field("cidade").substr(0, 20);
            company.State = row.Field("uf").substr(0, 2);
            records.push_back(layout::BuildCompany(company));
        }
        if (problems.Any()) return problems.Text();
        // One append after all lines are checked, so a bad line leaves the table untouched.
        tables.Append(*RawTableByName("EMPRESAS"), records);
        if (report != nullptr)
            report->Stored = Counted(records.size(), "company", "companies") + " into EMPRESAS\n";
        return {};
    });
}

namespace {

struct UserImport {
    std::vector<std::string> Users, Profiles, Access;
};

bool IsProfileRow(const CsvRow& row) {
    return row.Field("tipo") == "perfil" || row.Field("tipo") == "P";
}

// Also records the number in the map it is given, so a later line with the same number is caught.
// Users and profiles are checked against separate maps, so a user and a profile may share a
// number.
void CheckUser(const CsvRow& row, std::map<int, std::string>& taken, Problems& problems) {
    auto number = NumberOf(row.Field("numero"));
    if (!number || *number <= 0 || *number > kMaxUserNumber) {
        problems.Add(row, "numero must be a number from 1 to 99999");
    } else if (!taken.emplace(*number, row.Field("nome")).second) {
        problems.Add(row, "numero " + std::to_string(*number) + " exists already");
    }
    if (row.Field("nome").empty() || row.Field("nome").size() > 40) {
        problems.Add(row, "nome must have 1 to 40 characters");
    }
    if (row.Field("senha").size() > 12) problems.Add(row, "senha has more than 12 characters");
}

layout::User UserOf(const CsvRow& row, Problems& problems) {
    layout::User user;
    user.Number = row.Field("numero");
    user.Name = row.Field("nome");
    user.Password = row.Field("senha");
    user.Profile = NumberOf(row.Field("perfil")).value_or(0);
    // Each department sets one bit, number n at position n - 1: "1 3" gives 1 + 4 = 5. A wrong
    // word is reported and sets none.
    for (const auto& word : Words(row.Field("departamentos"))) {
        auto department = NumberOf(word);
        if (!department || *department < 1 || *department > 3) {
            problems.Add(row, "departamentos are 1 (Pessoal), 2 (Fiscal) or 3 (Contabil)");
        } else {
            user.Departments |= static_cast<std::uint8_t>(1 << (*department - 1));
        }
    }
    // Rights are checked word by word, so a line with several wrong ones gets a message for each.
    for (const auto& word : Words(row.Field("direitos"))) {
        auto right = NumberOf(word);
        if (!right || *right < 1 || *right > 1536) {
            problems.Add(row, "direitos are numbers from 1 to 1536");
        } else {
            user.Rights.insert(*right);
        }
    }
    return user;
}

}  // namespace

// Goes through the rows twice, once for the profile numbers and once to check and build the
// records, then stores them if no line had an error. Profiles and users come from the same file
// and are told apart by IsProfileRow.
std::string ImportUsers(const std::filesystem::path& dir, const std::filesystem::path& csvFile,
                        ImportReport* report) {
    auto csv = ReadCsv(csvFile);
    if (!csv.Error.empty()) return csv.Error;
    if (auto missing = MissingColumns(csv, {"numero", "nome"}); !missing.empty()) return missing;
    return Guarded(dir, [&](RawTables& tables) -> std::string {
        auto users = ExistingNumbers(tables, "USUARIOS");
        auto profileNames = ExistingNumbers(tables, "USUARIOSPERFIL");
        std::set<int> profiles;
        for (const auto& [number, name] : profileNames)
            profiles.insert(number);
        // The profiles of the file are gathered before any user is checked, so a user may name a
        // profile that stands further down.
        for (const auto& row : csv.Rows) {
            auto number = NumberOf(row.Field("numero"));
            if (IsProfileRow(row) && number) profiles.insert(*number);
        }
        auto companies = ExistingCompanies(tables);
        Problems problems;
        UserImport out;
        // Users given company lists, and every user stored: "number name".
        std::vector<std::string> withCompanies, imported;
        // Filled together with imported, one entry per user, because AccessWarnings pairs them by
        // index.
        std::vector<std::string> importedNumbers;
        for (const auto& row : csv.Rows) {
            bool profile = IsProfileRow(row);
            if (!row.Field("tipo").empty() && !profile && row.Field("tipo") != "usuario") {
                problems.Add(row, "tipo is usuario or perfil");
            }
            CheckUser(row, profile ? profileNames : users, problems);
            auto user = UserOf(row, problems);
            (profile ? out.Profiles : out.Users).push_back(layout::BuildUser(user));
            // Profiles stop here: their empresas are not read, and they take no part in the
            // warnings.
            if (profile) continue;
            imported.push_back(user.Number + " " + user.Name);
            importedNumbers.push_back(user.Number);
            if (!Words(row.Field("empresas")).empty()) withCompanies.push_back(imported.back());
            // A perfil of 0 means none was given, so it needs no matching profile.
            if (user.Profile > 0 && !profiles.contains(user.Profile)) {
                problems.Add(row, "perfil " + std::to_string(user.Profile) + " does not exist");
            }
            for (const auto& word : Words(row.Field("empresas"))) {
                auto code = NumberOf(word);
                // A minus sign denies a company, so the code is looked up without it: "-12" needs
                // company 12 to exist. 0 stands for every company and is not looked up.
                if (!code || (*code != 0 && !companies.contains(std::abs(*code)))) {
                    problems.Add(row, "empresas: " + word + " is not a company code");
                    continue;
                }
                layout::Access access;
                access.UserNumber = NumberOf(user.Number).value_or(0);
                access.CompanyCode = std::abs(*code);
                // Taken from the text and not from the number, since "-0" reads as 0 and would
                // lose its sign.
                access.Deny = word.front() == '-';
                access.UserName = user.Name;
                access.CompanyName = CompanyName(tables, access.CompanyCode);
                out.Access.push_back(layout::BuildAccess(access));
            }
        }
        // Nothing has been written up to here, so returning now leaves the office as it was.
        if (problems.Any()) return problems.Text();
        // Profiles are stored before the users who name them, and users before their company
        // access rows. Empty groups are skipped.
        if (!out.Profiles.empty()) tables.Append(*RawTableByName("USUARIOSPERFIL"), out.Profiles);
        if (!out.Users.empty()) tables.Append(*RawTableByName("USUARIOS"), out.Users);
        if (!out.Access.empty()) tables.Append(*RawTableByName("USUARIOEMPRESAS"), out.Access);
        if (report != nullptr) {
            report->Stored =
                Counted(out.Users.size(), "user", "users") + " into USUARIOS, " +
                Counted(out.Profiles.size(), "profile", "profiles") + " into USUARIOSPERFIL, " +
                Counted(out.Access.size(), "company access row", "company access rows") +
                " into USUARIOEMPRESAS\n";
            // By now the rows are stored, so what comes back is advice in the report; the import
            // still answers success.
            report->Warnings =
                AccessWarnings(tables, dir, withCompanies, importedNumbers, imported);
        }
        return {};
    });
}

}  // namespace kovra::server
