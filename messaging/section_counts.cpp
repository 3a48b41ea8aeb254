#include "messaging/section_counts.h"

#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_visualizacao_mensagens.h"

namespace kovra {

bool ReadMessageCounts(tRegKovraConversa& row, std::string_view conversationTableFile,
                       TCD* client) {
    tBlocoRegKovraMensagemIndividual messages(client);
    messages.SetConversationKey(row.Key);
    messages.SetFolder(conversationTableFile);
    if (!messages.OpenMessages(true, true)) return false;
    for (int32_t i = 0; i < messages.Count(); ++i) {
        const tKovraMensagemIndividual* message = messages.Message(i);
        if (message != nullptr && message->When > row.LastMessage) row.LastMessage = message->When;
    }
    row.MessageCount = messages.Status.RecordCount;
    messages.Close();
    return true;
}

bool CountSeenMessages(tRegKovraConversa& row, std::string_view conversationTableFile, bool shared,
                       std::string_view userKey, TCD* client) {
    tBlocoRegKovraMensagemIndividual messages(client);
    messages.SetConversationKey(row.Key);
    messages.SetFolder(conversationTableFile);
    tBlocoRegKovraVisualizacaoMensagens readings(client);
    readings.SetFolder(messages.Folder());
    readings.SetConversationKey(row.Key);
    if (!readings.OpenReadings(true, shared)) return false;
    row.SeenCount =
        shared ? readings.CountSeenByAnyone() : readings.CountUserViewsOnServer(userKey);
    readings.Close();
    return true;
}

}  // namespace kovra
