#include "messaging/message_notice.h"

#include "foundation/obj_registro.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {

namespace {
constexpr const char* kKey = "\\KOVRA";
constexpr const char* kValue = "NOTIFICACOES";
}  // namespace

bool DesktopNoticesOn() {
    tObjRegistro registry;
    registry.KeyPath += kKey;
    if (!registry.OpenExisting()) return true;
    const bool on = registry.ReadBool(kValue, true);
    registry.Close();
    return on;
}

bool SetDesktopNoticesOn(bool on) {
    tObjRegistro registry;
    registry.KeyPath += kKey;
    if (!registry.Open()) return false;
    const bool written = registry.WriteBool(kValue, on);
    registry.Close();
    return written;
}

std::string NewestMessageAuthor(const tRegKovraConversa& row, std::string_view tableFile,
                                TCD* client) {
    tBlocoRegKovraMensagemIndividual messages(client);
    messages.SetConversationKey(row.Key);
    messages.SetFolder(tableFile);
    if (!messages.OpenMessages(true, true)) return {};
    std::string author;
    double newest = -1;
    for (int32_t i = 0; i < messages.Count(); ++i) {
        const tKovraMensagemIndividual* message = messages.Message(i);
        if (message != nullptr && message->When >= newest) {
            newest = message->When;
            author = message->Author;
        }
    }
    messages.Close();
    return Trim(author);
}

std::optional<MessageNotice> NoticeOfMessage(const tRegKovraConversa& row,
                                             std::string_view sectionTable,
                                             std::string_view authorKey,
                                             std::string_view authorName,
                                             const tKovraUsuarioLogado& user) {
    const std::string author = Trim(authorKey);
    if (author.empty() || author == Trim(user.User.Key)) return std::nullopt;
    MessageNotice notice;
    notice.SectionTable = std::string(sectionTable);
    notice.Key = row.Key;
    notice.Title = "Nova mensagem : " + Trim(row.SubjectText);
    if (!Trim(row.SubjectComplement).empty()) notice.Title += " - " + Trim(row.SubjectComplement);
    notice.Body = Trim(row.Company.Name);
    if (row.Company.Code > 0) notice.Body = std::to_string(row.Company.Code) + "  " + notice.Body;
    const std::string name = Trim(authorName);
    notice.Body += "\n" + (name.empty() ? author : author + "  " + name);
    return notice;
}

}  // namespace kovra
