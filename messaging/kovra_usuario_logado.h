#pragma once
// tKovraUsuarioLogado: who is working, with which company, and what he may see
// and do. One process-wide instance, filled by the login through the
// validation below, read by every part of the messaging application.
//
// Thread rules: UI thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "masterdata/bloco_reg_kovra_empresa.h"
#include "masterdata/office_user_source.h"
#include "messaging/kovra_usuarios.h"

namespace kovra {

class tCDUsuario;

class tKovraUsuarioLogado {
  public:
    tKovraUsuarioLogado() = default;
    tKovraUsuarioLogado(const tKovraUsuarioLogado&) = delete;
    tKovraUsuarioLogado& operator=(const tKovraUsuarioLogado&) = delete;

    static tKovraUsuarioLogado& Instance();

    // Empties every field, the company list and the process-wide copies of
    // the current company.
    void Clear();
    // A copy of the other user, or Clear() when none is given.
    void CopyFrom(const tKovraUsuarioLogado* other);

    // The number as typed at login, or the user key when there is none.
    std::string NumberText() const;
    bool IsLoggedIn() const;

    // Checks the typed credentials against the office tables. Answers the
    // messages, each ending with a carriage return (empty when accepted), and
    // leaves in workRecord the user record with his profile's rights. The
    // password never leaves this function: it is blanked in workRecord.
    static std::string ValidateLogin(std::string_view number, std::string_view password,
                                     tCDUsuario& users, tCDUsuario& profiles,
                                     std::string& workRecord);
    // The same over any source of users and profiles (the data server's own
    // tables, when it checks logins itself).
    static std::string ValidateLogin(std::string_view number, std::string_view password,
                                     tFonteUsuariosEscritorio& source, std::string& workRecord);

    // From an office user record accepted by ValidateLogin.
    void FillFromOfficeUser(const char* userRecord);
    // Also sets the process-wide copies of the current company.
    void SetCurrentCompany(const tKovraEmpresa& company);

    // The last login on this workstation: the user key and the current
    // company, under "\USUARIOKOVRA" of the program's settings.
    bool RememberLastLogin() const;
    // The remembered company code, 0 when none.
    static int32_t LastLoginCompany();
    // The remembered user key, empty when none.
    static std::string LastLoginUserKey();

    tRegKovraUsuario User;
    std::string Number;
    tBlocoRegKovraEmpresa Companies;
    tKovraEmpresa CurrentCompany;
    uint16_t Departments = 0;
    bool MayArchive = false;
};

}  // namespace kovra
