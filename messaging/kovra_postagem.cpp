// Posting a message into the open conversation: the record first (the data
// server numbers it), then the writer's reading, then the attachments, which
// take the new number in their server file names. A post never stands
// half-done: when an attachment cannot be stored the message is taken back
// (record, reading and the attachment files already written), and when the
// connection is gone so that nothing can be taken back, the user is told
// which message may stand without its attachments.
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "foundation/date_time.h"
#include "foundation/message_port.h"
#include "foundation/user_gate.h"
#include "messaging/kovra_gerente_conversa.h"

namespace kovra {

int32_t tKovraGerenteConversa::Post(const MessageEditor& edit, int32_t replyTo,
                                    ProgressWindow* window) {
    unfinishedPost_ = 0;
    if (!MayPost()) return 0;
    if (!RequireLoggedUser(user_.IsLoggedIn())) return 0;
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
    try {
        if (!sharedReading_) readings_.RecordSeen(number, message.Author, message.When);
    } catch (const EServidorDadosError&) {
        // Shown by the data client; a lost connection fails the upload below.
    }
    message.Attachments.MessageNumber = number;
    std::string errors;
    if (!message.Attachments.Upload(messages_.Client(), window, errors)) {
        WithdrawPost(message, handle, errors);
        return 0;
    }
    Refresh();
    return number;
}

void tKovraGerenteConversa::WithdrawPost(const tKovraMensagemIndividual& message, int32_t handle,
                                         const std::string& errors) {
    const int32_t number = message.Attachments.MessageNumber;
    const std::string failure =
        "Carga do Arquivo para o Servidor :\r\rErro n\xE3o esperado :\r\r" + errors + "\r\r";
    bool withdrawn = false;
    try {
        withdrawn = messages_.Client().IsActive() && messages_.Delete(handle, true, true);
        if (withdrawn) {
            if (const int32_t at = readings_.Find(number, message.Author); at >= 0) {
                readings_.Delete(readings_.Entry(at).Handle, true, true);
            }
            RemoveAttachmentFiles(message.Attachments);
        }
    } catch (const EServidorDadosError&) {
        // Shown by the data client; what stands is told below.
    }
    if (withdrawn) {
        ShowError(failure +
                  "A mensagem n\xE3o foi inclu\xED"
                  "da.");
        return;
    }
    unfinishedPost_ = number;
    ShowError(failure + "A mensagem " + std::to_string(number) +
              " pode ter ficado no t\xF3pico sem os seus anexos.");
}

void tKovraGerenteConversa::RemoveAttachmentFiles(const tBlocoRegKovraAnexos& attachments) {
    TCD& client = messages_.Client();
    for (int32_t i = 0; i < attachments.Count(); ++i) {
        const std::string file = attachments.ServerFileName(i, true);
        if (client.ServerFileExists(file)) client.DeleteServerFile(file);
    }
}

}  // namespace kovra
