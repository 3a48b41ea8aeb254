// The login of an office user on the server: the validation the workstation
// runs (messaging's ValidateLogin, same messages in the same order) over the
// office's own raw tables, and the session's access built from the accepted
// user the way the workstation builds its lists (usage indicator, access
// settings "NYGSR", the user's "USUARIOEMPRESAS" rows).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "dataserver/store/raw_tables.h"
#include "dataserver/store/session_access.h"
#include "masterdata/office_user_source.h"

namespace kovra::server {

// The office's users and profiles straight from its raw tables.
class RawUserSource : public tFonteUsuariosEscritorio {
  public:
    explicit RawUserSource(RawTables& tables) : tables_(tables) {}
    bool FindUser(std::string_view number, std::string& record) override;
    bool FindProfile(std::string_view number, std::string& record) override;
    bool ProfilesInUse() override;

  private:
    bool Find(std::string_view name, std::string_view number, std::string& record);
    RawTables& tables_;
};

class ServerLogin {
  public:
    ServerLogin(RawTables& tables, std::filesystem::path root)
        : tables_(tables), root_(std::move(root)) {}

    // Answers the validation's messages, empty when accepted; then access and
    // workRecord (the user with his profile's rights, password blank) are set.
    std::string Validate(std::string_view number, std::string_view password, SessionAccess& access,
                         std::string& workRecord);
    // For the administrator: the user's record with his profile's rights
    // (password blank), without a password; false when there is no such user.
    bool UserWithRights(std::string_view number, std::string& workRecord);
    // Fills access (a fresh one) from an accepted user record.
    void ReadAccess(const std::string& workRecord, SessionAccess& access);

    // The office's access mode, from the access settings file its usage
    // indicator names (client path, e.g. "BREDAS\NYGSR"); 0 when the file
    // or its key is missing.
    int16_t AccessMode();
    std::string AccessSettingsName();
    bool HasAccessSettings();

  private:
    std::vector<std::string> OfficeFileLines(std::string_view clientPath);

    RawTables& tables_;
    std::filesystem::path root_;
};

}  // namespace kovra::server
