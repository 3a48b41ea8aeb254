/*
 * Checks an office user's login against the raw tables and turns the accepted user record into the
 * session's access. Validate hands a RawUserSource to the shared login rules and, when they return
 * no message, passes the work record to ReadAccess. ReadAccess combines the record itself, the
 * user's company rows found by index, and the access mode from a settings file under the office
 * root. That file's name depends on a second file, the usage indicator, so AccessMode reads both
 * again on each call.
 */
#include "dataserver/store/server_login.h"

#include <fstream>
#include <sstream>

#include "dataclient/cfg_arquivos.h"
#include "dataserver/store/path_mapper.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "masterdata/access_settings.h"
#include "masterdata/bloco_dados_empresas.h"
#include "masterdata/empresa_layout.h"
#include "masterdata/raw_fields.h"
#include "masterdata/usuario_empr_layout.h"
#include "masterdata/usuario_layout.h"
#include "masterdata/visible_companies.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_indicador_utilizacao.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra::server {

namespace {

constexpr int kSearchBatch = 100;

}  // namespace

bool RawUserSource::FindUser(std::string_view number, std::string& record) {
    return Find("USUARIOS", number, record);
}

bool RawUserSource::FindProfile(std::string_view number, std::string& record) {
    return Find("USUARIOSPERFIL", number, record);
}

bool RawUserSource::ProfilesInUse() {
    return tables_.Count(*RawTableByName("USUARIOSPERFIL")) > 0;
}

bool RawUserSource::Find(std::string_view name, std::string_view number, std::string& record) {
    const auto table = *RawTableByName(name);
    // Scans by position in steps of 100 (0, 100, 200) until a read comes back empty, so an unknown
    // number costs a pass over the whole table. The first match wins.
    for (int position = 0;; position += kSearchBatch) {
        auto batch = tables_.Read(table, position, kSearchBatch);
        if (batch.empty()) return false;
        for (auto& candidate : batch) {
            // A record shorter than the layout is passed over, because MatchesNumber gets only a
            // pointer and cannot tell the length.
            if (candidate.size() >= usuario::kRecordSize &&
                usuario::MatchesNumber(candidate.data(), number)) {
                record = std::move(candidate);
                return true;
            }
        }
    }
}

bool ServerLogin::UserWithRights(std::string_view number, std::string& workRecord) {
    RawUserSource source(tables_);
    if (!source.FindUser(number, workRecord)) return false;
    // Done before the profile lookup, so the password is blank whether or not a profile is found.
    raw::SetTextAt(workRecord.data(), usuario::kPassword, {}, usuario::kPasswordCapacity);
    std::string profile;
    const int32_t profileNumber = usuario::Profile(workRecord.data());
    // With a profile number of 0 or less, or one that has no record, the user's own rights stay in
    // place.
    if (profileNumber > 0 && source.FindProfile(std::to_string(profileNumber), profile)) {
        usuario::CopyRights(profile.data(), workRecord.data());
    }
    return true;
}

std::string ServerLogin::Validate(std::string_view number, std::string_view password,
                                  SessionAccess& access, std::string& workRecord) {
    RawUserSource source(tables_);
    auto messages = tKovraUsuarioLogado::ValidateLogin(number, password, source, workRecord);
    if (messages.empty()) ReadAccess(workRecord, access);
    return messages;
}

void ServerLogin::ReadAccess(const std::string& workRecord, SessionAccess& access) {
    const char* record = workRecord.data();
    // The order matters: UserKey and the index key below are made from UserNumber, and
    // VisibleCompanies needs both the mode and the filled access list.
    access.NumberText = Trim(usuario::Number(record));
    access.UserNumber = IntFromText(access.NumberText);
    access.UserKey = UserKey(access.UserNumber);
    access.Departments = usuario::Departments(record);
    access.MayArchive = usuario::HasRight(record, usuario::kRightArchive);
    access.Profile = usuario::Profile(record);
    access.AccessMode = AccessMode();
    access.Access.SetIndex(usuario_empr::kIndexUsuario);
    const auto table = *RawTableByName("USUARIOEMPRESAS");
    // Rows are added and nothing here clears the list first, which is why access has to be a fresh
    // one.
    for (const auto& entry : tables_.ReadByIndex(table, usuario_empr::kIndexUsuario,
                                                 usuario_empr::IndexKey(access.UserNumber))) {
        AddAccessRecord(access.Access, entry.Record);
    }
    access.User.FillFromOfficeUser(record);
    tBlocoDadosEmpresas all;
    const auto companies = *RawTableByName("EMPRESAS");
    // The current count serves as the limit, so one read fetches the whole table.
    const auto rows = tables_.Read(companies, 0, tables_.Count(companies));
    for (const auto& row : rows) {
        if (row.size() >= static_cast<std::size_t>(empresa::kRecordSize)) all.Append(row.data());
    }
    tBlocoDadosEmpresas visible;
    VisibleCompanies(all, access.AccessMode, access.Access, visible);
    access.User.Companies.FillFrom(visible);
}

int16_t ServerLogin::AccessMode() {
    tCfgAcessoEmpresas settings;
    // A settings file that cannot be read gives Parse no lines, and the cleared values then stand
    // as the result.
    settings.ClearSettings();
    settings.Lines = OfficeFileLines(AccessSettingsName());
    settings.Parse();
    return settings.AccessMode;
}

std::string ServerLogin::AccessSettingsName() {
    return AccessSettingsFile(UsageIndicatorFromLines(
        OfficeFileLines(KovraFile(tKovraIndicadorUtilizacaoUsuarios::kFile))));
}

bool ServerLogin::HasAccessSettings() {
    // The error_code overload turns a failed file lookup into false instead of an exception.
    const auto mapped = MapClientPath(root_, AccessSettingsName());
    std::error_code error;
    return mapped.Ok() && std::filesystem::is_regular_file(mapped.Path, error);
}

// A path that does not map and a file that does not open both give an empty list, so callers see
// missing settings and not an error.
std::vector<std::string> ServerLogin::OfficeFileLines(std::string_view clientPath) {
    const auto mapped = MapClientPath(root_, clientPath);
    if (!mapped.Ok()) return {};
    std::ifstream file(mapped.Path, std::ios::binary);
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    return SplitTextLines(text.str());
}

}  // namespace kovra::server
