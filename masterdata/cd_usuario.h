#pragma once
// tCDUsuario: a database handle on the office's users table "USUARIOS"
// (caption "Usuários") or on its profiles table "USUARIOSPERFIL" (caption
// "Usuários-Perfis"); both share the record layout of usuario_layout.h.

#include <string>
#include <string_view>

#include "dataclient/database_handle.h"

namespace kovra {

class TCD;

class tCDUsuario : public tClienteBD {
  public:
    static constexpr const char* kUsersTable = "USUARIOS";
    static constexpr const char* kUsersCaption = "Usu\xE1rios";
    static constexpr const char* kProfilesTable = "USUARIOSPERFIL";
    static constexpr const char* kProfilesCaption = "Usu\xE1rios-Perfis";

    tCDUsuario(TCD* client, std::string tableName, std::string caption);
    static tCDUsuario Users(TCD* client = nullptr);
    static tCDUsuario Profiles(TCD* client = nullptr);

    void DescribeFields() override;

    // Walks the table for the in-use record whose number, trimmed, equals the
    // trimmed text exactly ("07" does not find "7"). When found, that record is
    // the handle's current record and the handle is positioned on it. A failure
    // of the data server during the search answers false (it was shown).
    bool FindByNumber(std::string_view number);
};

}  // namespace kovra
