// Who a session works as once its office user logged in: the user's key,
// departments, right to archive, profile, and the companies he may work for
// (the office's access mode and his "USUARIOEMPRESAS" rows, read the way the
// workstation reads them).
#pragma once

#include <cstdint>
#include <string>

#include "masterdata/cd_usuario_empr.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra::server {

struct SessionAccess {
    int32_t UserNumber = 0;
    std::string NumberText;  // as the user record holds it, trimmed
    std::string UserKey;     // "USRCTB" + 5 digits
    uint8_t Departments = 0;
    bool MayArchive = false;
    int32_t Profile = 0;
    int16_t AccessMode = 0;
    tMovListaUsuarioEmpr Access;  // read by index "USUARIO"
    // The same user as the workstation's login makes him: key, departments,
    // right 71 and the companies he may choose, for the messaging rules.
    tKovraUsuarioLogado User;

    // By the access mode: with mode 1 what the access list allows, otherwise
    // every company. Codes of 0 or less are no company.
    bool MayWorkFor(int32_t company) const;
    // A department's bit is the user's (departments 1 to 3; others have no bit).
    bool HasDepartment(int32_t department) const;
};

}  // namespace kovra::server
