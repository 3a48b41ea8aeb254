// The workstation's memory of the last login: the user key and the current
// company code, as one quoted list under "\USUARIOKOVRA", value "USUARIO".
#include <string>
#include <vector>

#include "foundation/comma_list.h"
#include "foundation/number_text.h"
#include "foundation/obj_registro.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {
namespace {

constexpr const char* kKey = "\\USUARIOKOVRA";
constexpr const char* kValue = "USUARIO";

std::vector<std::string> RememberedValues() {
    tObjRegistro registry;
    registry.KeyPath += kKey;
    if (!registry.OpenExisting()) return {};
    const std::string text = registry.ReadText(kValue, "");
    registry.Close();
    return SplitFields(text, ',', true, true);
}

}  // namespace

bool tKovraUsuarioLogado::RememberLastLogin() const {
    tObjRegistro registry;
    registry.KeyPath += kKey;
    if (!registry.Open()) return false;
    const bool written = registry.WriteText(
        kValue, QuotedList("", {Trim(User.Key), std::to_string(CurrentCompany.Code)}));
    registry.Close();
    return written;
}

int32_t tKovraUsuarioLogado::LastLoginCompany() {
    return IntFromText(ListItem(RememberedValues(), 2));
}

std::string tKovraUsuarioLogado::LastLoginUserKey() {
    return Trim(ListItem(RememberedValues(), 1));
}

}  // namespace kovra
