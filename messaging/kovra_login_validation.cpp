// The login's check of a typed user number and password against the office's
// users and profiles.
#include <string>

#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "masterdata/cd_usuario.h"
#include "masterdata/raw_fields.h"
#include "masterdata/usuario_layout.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {
namespace {

// Both sides trimmed and upper-cased by the system's rule; nothing of either
// is kept or written anywhere.
bool SamePassword(std::string_view typed, std::string_view stored) {
    return UpperText(Trim(typed)) == UpperText(Trim(stored));
}

// Writes through data() into the record's own bytes, so the string must already have the full
// record size.
void BlankPassword(std::string& record) {
    raw::SetTextAt(record.data(), usuario::kPassword, {}, usuario::kPasswordCapacity);
}

// The users and profiles as the workstation reads them: through its handles.
class HandleSource : public tFonteUsuariosEscritorio {
  public:
    HandleSource(tCDUsuario& users, tCDUsuario& profiles) : users_(users), profiles_(profiles) {}
    bool FindUser(std::string_view number, std::string& record) override {
        return Take(users_, number, record);
    }
    bool FindProfile(std::string_view number, std::string& record) override {
        return Take(profiles_, number, record);
    }
    bool ProfilesInUse() override { return profiles_.RecordCount() > 0; }

  private:
    // Copies the whole fixed-size record out of the handle, zero bytes included, so the result no
    // longer depends on where the handle stands. When the number is not found, the caller's string
    // stays as it was.
    static bool Take(tCDUsuario& handle, std::string_view number, std::string& record) {
        if (!handle.FindByNumber(number)) return false;
        record.assign(handle.Record(), usuario::kRecordSize);
        return true;
    }
    tCDUsuario& users_;
    tCDUsuario& profiles_;
};

}  // namespace

std::string tKovraUsuarioLogado::ValidateLogin(std::string_view number, std::string_view password,
                                               tCDUsuario& users, tCDUsuario& profiles,
                                               std::string& workRecord) {
    // The adapter holds references to both handles and lives for this call alone.
    HandleSource source(users, profiles);
    return ValidateLogin(number, password, source, workRecord);
}

// Password faults are collected, while a missing number, user or profile ends the check at once. A
// wrong password with an unknown profile 7 therefore answers "Senha incorreta.\r" followed by the
// profile message for 7.
std::string tKovraUsuarioLogado::ValidateLogin(std::string_view number, std::string_view password,
                                               tFonteUsuariosEscritorio& source,
                                               std::string& workRecord) {
    // Done before the first check, so an early return leaves a zeroed record of full size instead
    // of an earlier user's data.
    workRecord.assign(usuario::kRecordSize, '\0');
    if (IntFromText(number) <= 0) return "Usu\xE1rio n\xE3o Informado.\r";
    std::string found;
    // The size test protects the copy below, which reads kRecordSize bytes whatever the source
    // delivered.
    if (!source.FindUser(number, found) || found.size() < usuario::kRecordSize) {
        return "Usu\xE1rio n\xE3o encontrado.\r";
    }
    workRecord.assign(found.data(), usuario::kRecordSize);

    std::string messages;
    if (!IsBlank(password)) {
        if (!SamePassword(password, usuario::Password(workRecord.data()))) {
            messages += "Senha incorreta.\r";
        }
    } else {
        messages += "Senha n\xE3o informada.\r";
    }
    // Has to follow the comparison, which reads this field, and precede the profile checks, whose
    // early returns hand the record to the caller.
    BlankPassword(workRecord);

    const int32_t profile = usuario::Profile(workRecord.data());
    const bool profilesInUse = source.ProfilesInUse();
    // With an empty profile table both profile branches are skipped, and the rights in the user's
    // own record count.
    if (profilesInUse && profile <= 0) {
        return messages + "Perfil do usu\xE1rio n\xE3o informado.\r";
    }
    if (profilesInUse && profile > 0) {
        const std::string profileNumber = std::to_string(profile);
        std::string profileRecord;
        if (!source.FindProfile(profileNumber, profileRecord) ||
            profileRecord.size() < usuario::kRecordSize) {
            return messages + "Perfil (" + profileNumber + ") n\xE3o encontrado.\r";
        }
        // Must come before the messaging check, which reads the rights from workRecord.
        usuario::CopyRights(profileRecord.data(), workRecord.data());
    }
    if (!usuario::HasRight(workRecord.data(), usuario::kRightMessaging)) {
        messages += "Usu\xE1rio n\xE3o Habilitado a Acessar o Sistema de Mensagens.\r";
    }
    return messages;
}

}  // namespace kovra
