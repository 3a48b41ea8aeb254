// Posting a message into the open conversation: the record first (the data
// server numbers it), then the writer's reading, then the attachments, which
// take the new number in their server file names.
#include "foundation/date_time.h"
#include "foundation/message_port.h"
#include "messaging/kovra_gerente_conversa.h"

namespace kovra {

int32_t tKovraGerenteConversa::Post(const MessageEditor& edit, int32_t replyTo,
                                    ProgressWindow* window) {
    if (readOnly_) return 0;
    tKovraMensagemIndividual message;
    messages_.PrepareMessage(message, replyTo);
    if (!edit || !edit(message)) return 0;
    message.When = NowDateTime();
    int32_t handle = 0;
    int32_t number = 0;
    if (!messages_.InsertMessage(message, handle, number)) {
        ShowError("Erro n\xE3o esperado incluindo a mensagem.");
        return 0;
    }
    if (!sharedReading_) readings_.RecordSeen(number, message.Author, message.When);
    message.Attachments.MessageNumber = number;
    std::string errors;
    if (!message.Attachments.Upload(messages_.Client(), window, errors)) {
        ShowError("Carga do Arquivo para o Servidor :\r\rErro n\xE3o esperado :\r\r" + errors);
    }
    Refresh();
    return number;
}

}  // namespace kovra
