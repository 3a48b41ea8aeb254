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

void BlankPassword(std::string& record) {
    raw::SetTextAt(record.data(), usuario::kPassword, {}, usuario::kPasswordCapacity);
}

}  // namespace

std::string tKovraUsuarioLogado::ValidateLogin(std::string_view number, std::string_view password,
                                               tCDUsuario& users, tCDUsuario& profiles,
                                               std::string& workRecord) {
    workRecord.assign(usuario::kRecordSize, '\0');
    if (IntFromText(number) <= 0) return "Usu\xE1rio n\xE3o Informado.\r";
    if (!users.FindByNumber(number)) return "Usu\xE1rio n\xE3o encontrado.\r";
    workRecord.assign(users.Record(), usuario::kRecordSize);

    std::string messages;
    if (!IsBlank(password)) {
        if (!SamePassword(password, usuario::Password(workRecord.data()))) {
            messages += "Senha incorreta.\r";
        }
    } else {
        messages += "Senha n\xE3o informada.\r";
    }
    BlankPassword(workRecord);

    const int32_t profile = usuario::Profile(workRecord.data());
    const bool profilesInUse = profiles.RecordCount() > 0;
    if (profilesInUse && profile <= 0) {
        return messages + "Perfil do usu\xE1rio n\xE3o informado.\r";
    }
    if (profilesInUse && profile > 0) {
        const std::string profileNumber = std::to_string(profile);
        if (!profiles.FindByNumber(profileNumber)) {
            return messages + "Perfil (" + profileNumber + ") n\xE3o encontrado.\r";
        }
        usuario::CopyRights(profiles.Record(), workRecord.data());
    }
    if (!usuario::HasRight(workRecord.data(), usuario::kRightMessaging)) {
        messages += "Usu\xE1rio n\xE3o Habilitado a Acessar o Sistema de Mensagens.\r";
    }
    return messages;
}

}  // namespace kovra
