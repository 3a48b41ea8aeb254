#include "messaging/kovra_conversa_regras.h"

#include "foundation/date_time.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"
#include "foundation/user_gate.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {

const char* const kConversationInMaintenance =
    "T\xF3pico em manuten\xE7\xE3o por outro usu\xE1rio. N\xE3o pode acessado no momento.";
const char* const kNoExclusiveAccess =
    "N\xE3o foi poss\xEDvel Estabelecer Acesso Exclusivo ao T\xF3pico.";
const char* const kConversationInUse = "T\xF3pico em uso por outro usu\xE1rio no momento.";

namespace {

bool IsAuthor(const tKovraUsuarioLogado& user, const tRegKovraConversa& conversation) {
    const std::string key = Trim(user.User.Key);
    return !key.empty() && key == Trim(conversation.Author);
}

tRegKovraConversa NewConversationOf(const tKovraUsuarioLogado& user) {
    tRegKovraConversa conversation;
    conversation.Author = user.User.Key.substr(0, tRegKovraConversa::kAuthorCapacity);
    conversation.AuthorName = user.User.Name.substr(0, tRegKovraConversa::kAuthorNameCapacity);
    conversation.Company = user.CurrentCompany;
    return conversation;
}

}  // namespace

bool CreateConversation(tBlocoRegKovraConversa& table, const tKovraUsuarioLogado& user,
                        const ConversationEditor& edit, tRegKovraConversa* created) {
    if (!RequireLoggedUser(user.IsLoggedIn())) return false;
    tRegKovraConversa conversation = NewConversationOf(user);
    if (!edit || !edit(conversation)) return false;
    if (conversation.Created == 0) conversation.Created = NowDateTime();
    conversation.Key = table.ConversationKeyOf(conversation);
    if (!table.InsertConversation(conversation)) {
        ShowError("Erro n\xE3o esperado incluindo t\xF3pico.\r" + table.Status.Message);
        return false;
    }
    if (created != nullptr) *created = conversation;
    return true;
}

bool ChangeConversation(tBlocoRegKovraConversa& table, const tKovraUsuarioLogado& user,
                        tRegKovraConversa& conversation, const ConversationEditor& edit) {
    if (!RequireLoggedUser(user.IsLoggedIn())) return false;
    if (!IsAuthor(user, conversation)) return false;
    tRegKovraConversa fresh = conversation;
    if (!table.ReadConversation(fresh)) {
        ShowError("Erro n\xE3o esperado carregando dados do t\xF3pico.\r" + table.Status.Message);
        return false;
    }
    if (!edit || !edit(fresh)) return false;
    // The key names the conversation's own tables and files: it stays.
    fresh.Key = conversation.Key;
    fresh.Handle = conversation.Handle;
    if (!table.WriteConversation(fresh, true)) {
        ShowError("Erro n\xE3o esperado gravando dados do t\xF3pico.\r" + table.Status.Message);
        return false;
    }
    conversation = fresh;
    return true;
}

bool DeleteConversation(tBlocoRegKovraConversa& table, tBlocoRegKovraConversaLock& locks,
                        const tKovraUsuarioLogado& user, const tRegKovraConversa& conversation) {
    if (!RequireLoggedUser(user.IsLoggedIn())) return false;
    if (!IsAuthor(user, conversation)) {
        ShowInformation("T\xF3pico aberto por outro usu\xE1rio :\r" + conversation.Author + "  " +
                        Trim(conversation.AuthorName) +
                        "\r\rN\xE3o pode exclu\xED"
                        "do.");
        return false;
    }
    if (locks.IsLocked(conversation.Key)) {
        ShowInformation(kConversationInMaintenance);
        return false;
    }
    tBlocoRegKovraMensagemIndividual messages(&table.Client());
    messages.SetConversationKey(conversation.Key);
    messages.SetFolder(table.FileName);
    if (!messages.OpenMessages(true, false)) {
        ShowInformation(
            "Evento n\xE3o esperado : N\xE3o foi poss\xEDvel estabelecer se t\xF3pico pode ser "
            "exclu\xED"
            "do.");
        return false;
    }
    if (messages.Status.RecordCount > 0) {
        ShowInformation(
            "T\xF3pico possui mensagens postadas. N\xE3o pode ser exclu\xED"
            "do.");
        return false;
    }
    const ConversationLock lock(locks, conversation.Key);
    if (!lock.Taken()) {
        ShowInformation(kNoExclusiveAccess);
        return false;
    }
    if (messages.ClientCount() >= 2) {
        ShowInformation(kConversationInUse);
        return false;
    }
    if (!AskConfirmation("Confirma Exclus\xE3o ?")) return false;
    return table.DeleteConversation(conversation.Handle);
}

}  // namespace kovra
