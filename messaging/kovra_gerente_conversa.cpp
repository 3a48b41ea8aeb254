#include "messaging/kovra_gerente_conversa.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "dataclient/record_block_batch.h"
#include "foundation/counted_words.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_caminhos.h"

namespace kovra {

tKovraGerenteConversa::tKovraGerenteConversa(TCD* client)
    : client_(client), messages_(client), readings_(client), pending_(client) {}

void tKovraGerenteConversa::SetUser(const tKovraUsuarioLogado& user) {
    user_.CopyFrom(&user);
    messages_.SetUserKey(user_.User.Key);
    readings_.SetUserKey(user_.User.Key);
    pending_.SetUserKey(user_.User.Key);
}

void tKovraGerenteConversa::SetConversationTable(tBlocoRegKovraConversa& table,
                                                 tBlocoRegKovraConversaLock& locks) {
    table_ = &table;
    locks_ = &locks;
    messages_.SetFolder(table.FileName);
    readings_.SetFolder(messages_.Folder());
}

void tKovraGerenteConversa::SetConversation(const tRegKovraConversa& conversation) {
    conversation_ = conversation;
    messages_.SetConversationKey(conversation.Key);
    readings_.SetConversationKey(conversation.Key);
    pending_.SetConversationKey(conversation.Key);
    lastFound_ = -1;
}

void tKovraGerenteConversa::SetModes(bool readOnly, bool sharedReading, bool noNew) {
    readOnly_ = readOnly;
    sharedReading_ = sharedReading;
    noNew_ = noNew;
}

bool tKovraGerenteConversa::Open() {
    if (table_ == nullptr || locks_ == nullptr) return false;
    if (!table_->ReadConversation(conversation_)) {
        ShowInformation(
            "T\xF3pico n\xE3o localizado. Pode ter sido \"Exclu\xED"
            "do\" ou \"Arquivado\" por outro usu\xE1rio.");
        return false;
    }
    if (locks_->IsLocked(conversation_.Key)) {
        ShowInformation(
            "T\xF3pico em manuten\xE7\xE3o por outro usu\xE1rio. N\xE3o pode acessado no momento.");
        return false;
    }
    if (!messages_.OpenMessages(readOnly_, false) || !readings_.OpenReadings(readOnly_, false)) {
        Close();
        ShowError("Bloco de Mensagens n\xE3o conectado.");
        return false;
    }
    if (Trim(user_.User.Key) != Trim(conversation_.Author) && messages_.Status.RecordCount == 0) {
        Close();
        ShowInformation("T\xF3pico aberto por outro usu\xE1rio :\r" + conversation_.Author + "  " +
                        Trim(conversation_.AuthorName) +
                        "\r\rEsperando pela postagem da primeira mensagem.");
        return false;
    }
    messages_.LinkToConversation(table_->TableName());
    return true;
}

bool tKovraGerenteConversa::LoadMessages(ProgressIndicator* progress) {
    if (progress != nullptr) {
        const bool messages = messages_.Load(true, progress);
        return readings_.Load(true) && messages;
    }
    // Both tables' counts, then their blocks, together.
    std::lock_guard guard(readings_.Lock());
    tBlocoRegClienteBC* const tables[] = {&messages_, &readings_};
    std::vector<bool> loaded;
    LoadTables(messages_.Client(), tables, loaded);
    return loaded[1] && loaded[0];
}

void tKovraGerenteConversa::Close() {
    messages_.Close();
    readings_.Close();
}

bool tKovraGerenteConversa::SeenOnScreen(int top, int height, int visibleHeight) {
    return top >= 0 && top + height / 2.0 < visibleHeight;
}

bool tKovraGerenteConversa::NoteSeen(int32_t messageNumber) {
    if (readOnly_ || sharedReading_) return false;
    const tKovraMensagemIndividual* message = messages_.FindMessage(messageNumber);
    if (message == nullptr || Trim(message->Author) == Trim(user_.User.Key)) return false;
    if (readings_.Find(messageNumber, user_.User.Key) >= 0) return false;
    return pending_.NotePending(messageNumber, user_.User.Key);
}

void tKovraGerenteConversa::RaiseReadingsChanged() {
    if (readOnly_ || table_ == nullptr) return;
    table_->RaiseEvent(0, 0, kEventReadings, conversation_.Key);
}

bool tKovraGerenteConversa::Refresh() {
    return RefreshChanges().NewMessages;
}

ConversationRefresh tKovraGerenteConversa::RefreshChanges() {
    ConversationRefresh answer;
    answer.NewMessages = messages_.FetchNewMessages();
    answer.ReadingsChanged = readings_.FetchReadings();
    answer.MarksSaved = readings_.SaveAllPending(pending_);
    if (answer.MarksSaved) RaiseReadingsChanged();
    return answer;
}

void tKovraGerenteConversa::ViewsSaved() {
    RaiseReadingsChanged();
}

int32_t tKovraGerenteConversa::UnreadCount() const {
    if (readOnly_) return 0;
    const int32_t seen =
        sharedReading_ ? readings_.CountSeenByAnyone() : readings_.CountUserViews(user_.User.Key);
    return std::max(0, messages_.Count() - seen);
}

std::string tKovraGerenteConversa::UnreadCaption() const {
    const int32_t unread = UnreadCount();
    if (unread == 0) return {};
    if (!sharedReading_) return CountText(unread, "Nova Mensagem");
    return std::to_string(unread) + " N\xE3o " + PluralWord("Lida", unread > 1);
}

std::string tKovraGerenteConversa::WorkstationsText() {
    return CountText(messages_.ClientCount(), "Usu\xE1rio") + " nesse t\xF3pico";
}

bool tKovraGerenteConversa::SeenByUser(int32_t i) {
    const tKovraMensagemIndividual* message = messages_.Message(i);
    if (message == nullptr || Trim(message->Author) == Trim(user_.User.Key)) return true;
    return readings_.Find(record_header::Id(messages_.At(i)), user_.User.Key) >= 0;
}

bool tKovraGerenteConversa::SeenByAnyone(int32_t i) {
    return readings_.Find(record_header::Id(messages_.At(i)), "") >= 0;
}

// Personal mode walks from the first message every time; shared mode goes on
// after the message found last time and wraps round once.
int32_t tKovraGerenteConversa::NextUnread() {
    const int32_t n = messages_.Count();
    if (!sharedReading_) {
        for (int32_t i = 0; i < n; ++i) {
            if (!SeenByUser(i)) return i;
        }
        return -1;
    }
    const int32_t start = lastFound_ + 1 < n ? lastFound_ + 1 : 0;
    for (int32_t step = 0; step < n; ++step) {
        const int32_t i = (start + step) % n;
        if (!SeenByAnyone(i)) {
            lastFound_ = i;
            return i;
        }
    }
    return -1;
}

}  // namespace kovra
