#pragma once
// tKovraGerenteConversa: one open conversation, as its window works with it.
// It owns a copy of the logged-in user, the conversation's message table,
// its reading table and the pending readings of the view; it refers to the
// section's conversation table and lock table, and keeps a copy of the
// conversation record.
//
// The view's part that needs no window lives here too: noting what the user
// saw, the periodic refresh, the unread count and the next unread message.
// Messages to the user go through the message port.
//
// Thread rules: UI thread; the reading tables take their own lock.

#include <cstdint>
#include <functional>
#include <string>

#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_conversa.h"
#include "messaging/kovra_conversa_lock.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/kovra_visualizacao_mensagens.h"

namespace kovra {

class ProgressIndicator;
class ProgressWindow;
class TCD;
class tBlocoRegQdArquivosDiversosStore;

// Fills a message before it is posted (the message dialog); false cancels.
using MessageEditor = std::function<bool(tKovraMensagemIndividual&)>;

// What a refresh of the open conversation found.
struct ConversationRefresh {
    bool NewMessages = false;
    bool ReadingsChanged = false;
    bool MarksSaved = false;
    // The page shows something else now and is drawn again.
    bool Changed() const { return NewMessages || ReadingsChanged || MarksSaved; }
};

class tKovraGerenteConversa {
  public:
    static constexpr int32_t kEventReadings = 100;

    explicit tKovraGerenteConversa(TCD* client = nullptr);
    tKovraGerenteConversa(const tKovraGerenteConversa&) = delete;
    tKovraGerenteConversa& operator=(const tKovraGerenteConversa&) = delete;

    // Copies the user; both tables take his key.
    void SetUser(const tKovraUsuarioLogado& user);
    // Both tables take the folder of the conversation table's file.
    void SetConversationTable(tBlocoRegKovraConversa& table, tBlocoRegKovraConversaLock& locks);
    // Copies the record; both tables take its key.
    void SetConversation(const tRegKovraConversa& conversation);
    // readOnly: an archived conversation (tables read-only, nothing noted,
    // no unread count); noNew: nothing may be posted, the rest as usual.
    void SetModes(bool readOnly, bool sharedReading, bool noNew = false);
    // The company's stored files that file links of messages point at; the
    // list that opened the conversation owns it.
    void SetFileStore(tBlocoRegQdArquivosDiversosStore* store) { fileStore_ = store; }
    tBlocoRegQdArquivosDiversosStore* FileStore() const { return fileStore_; }

    // Reads the record afresh, checks the lock, opens both tables (without
    // loading) and links the message table to the record; false after
    // telling the user why.
    bool Open();
    // Loads the messages and the readings.
    bool LoadMessages(ProgressIndicator* progress = nullptr);
    void Close();

    // Builds a message, lets the editor fill it, stores it, records the
    // writer's reading (personal mode), uploads the attachments and
    // refreshes. Answers the new message number, 0 when nothing was posted.
    // When an attachment cannot be stored the message is taken back and 0
    // answered; when it cannot be taken back (the connection is gone),
    // UnfinishedPost names the message that may stand without attachments.
    int32_t Post(const MessageEditor& edit, int32_t replyTo = 0, ProgressWindow* window = nullptr);
    // The message number of the last post that failed half-way; 0 when none.
    int32_t UnfinishedPost() const { return unfinishedPost_; }

    // Whether a message on screen counts as seen: its top is not scrolled
    // above the view and more than half of it is inside.
    static bool SeenOnScreen(int top, int height, int visibleHeight);
    // Notes that the user saw a message of another writer; nothing in the
    // read-only or shared modes, for his own messages, or when his reading
    // is stored already. Answers whether it was noted.
    bool NoteSeen(int32_t messageNumber);
    // The refresh of an open conversation: new messages and readings, the
    // pending readings saved (with the readings-changed event when any was),
    // and the unread count. Answers whether new messages arrived.
    bool Refresh();
    // The same, answering each thing that changed.
    ConversationRefresh RefreshChanges();
    // After the view saved pending readings itself.
    void ViewsSaved();

    int32_t UnreadCount() const;
    // The caption of the button that jumps to new messages; empty hides it.
    std::string UnreadCaption() const;
    // "<n> Usuário(s) nesse tópico": workstations with the message table open.
    std::string WorkstationsText();
    // The position of the next unread message, -1 when none.
    int32_t NextUnread();

    const tRegKovraConversa& Conversation() const { return conversation_; }
    const tKovraUsuarioLogado& User() const { return user_; }
    tBlocoRegKovraMensagemIndividual& Messages() { return messages_; }
    tBlocoRegKovraVisualizacaoMensagens& Readings() { return readings_; }
    tBlocoRegKovraVisualizacaoMensagens& Pending() { return pending_; }
    bool ReadOnly() const { return readOnly_; }
    bool SharedReading() const { return sharedReading_; }
    bool NoNew() const { return noNew_; }
    bool MayPost() const { return !readOnly_ && !noNew_; }

  private:
    bool SeenByUser(int32_t i);
    bool SeenByAnyone(int32_t i);
    void RaiseReadingsChanged();
    void WithdrawPost(const tKovraMensagemIndividual& message, int32_t handle,
                      const std::string& errors);
    void RemoveAttachmentFiles(const tBlocoRegKovraAnexos& attachments);

    TCD* client_;
    tKovraUsuarioLogado user_;
    tBlocoRegKovraConversa* table_ = nullptr;
    tBlocoRegKovraConversaLock* locks_ = nullptr;
    tBlocoRegQdArquivosDiversosStore* fileStore_ = nullptr;
    tRegKovraConversa conversation_;
    tBlocoRegKovraMensagemIndividual messages_;
    tBlocoRegKovraVisualizacaoMensagens readings_;
    tBlocoRegKovraVisualizacaoMensagens pending_;
    bool readOnly_ = false;
    bool sharedReading_ = false;
    bool noNew_ = false;
    int32_t lastFound_ = -1;
    int32_t unfinishedPost_ = 0;
};

}  // namespace kovra
