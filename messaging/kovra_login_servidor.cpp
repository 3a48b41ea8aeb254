#include "messaging/kovra_login_servidor.h"

#include "dataclient/codec/commands.h"
#include "dataclient/codec/request_builders.h"
#include "dataclient/tcd.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "masterdata/usuario_layout.h"

namespace kovra {

std::string LocalLoginChecks(std::string_view number) {
    if (IntFromText(number) <= 0) return "Usu\xE1rio n\xE3o Informado.\r";
    return {};
}

std::string ValidateLoginOnServer(TCD& client, std::string_view number, std::string_view password,
                                  std::string& workRecord) {
    workRecord.assign(usuario::kRecordSize, '\0');
    if (auto local = LocalLoginChecks(number); !local.empty()) return local;
    const CommandSpec* command = FindCommand(kLoginCommand);
    bool accepted = false;
    std::string record;
    const bool sent = client.Issue(requests::KovraLogin(Trim(number), Trim(password)),
                                   ErrorPrefix(*command), [&](std::string_view data) {
                                       accepted = !data.empty() && data[0] != '\0';
                                       record = std::string(data.substr(1));
                                   });
    if (!sent) return "Servidor de Dados n\xE3o conectado.\r";
    std::string messages = client.ReplyText();
    if (accepted && messages.empty() && record.size() == usuario::kRecordSize) {
        workRecord = std::move(record);
        return {};
    }
    // A refusal always says why; a server that does not, still refused.
    if (messages.empty()) messages = "Login recusado pelo Servidor de Dados.\r";
    if (messages.back() != '\r') messages += '\r';
    return messages;
}

}  // namespace kovra
