#pragma once
// The rules of the conversation list for creating, changing and deleting a
// conversation, with every check, lock and message in their order. Messages
// go through the message port; the conversation data dialog is an editor
// that fills the record and answers whether the user confirmed.
//
// Thread rules: UI thread.

#include <functional>

#include "messaging/kovra_conversa.h"
#include "messaging/kovra_conversa_lock.h"

namespace kovra {

class tKovraUsuarioLogado;

using ConversationEditor = std::function<bool(tRegKovraConversa&)>;

// A new conversation of the user and his current company: the editor gives
// subject, complement, department and period; the key takes the creation
// time. The editor is the dialog: it asks about a second conversation of the
// same subject, company and period before it confirms
// (ConfirmDuplicateTopic, messaging/topic_rules.h). Answers whether it was inserted (created then
// holds it, handle included).
bool CreateConversation(tBlocoRegKovraConversa& table, const tKovraUsuarioLogado& user,
                        const ConversationEditor& edit, tRegKovraConversa* created = nullptr);

// Only the author may change his conversation; it is read afresh, edited and
// written back. Answers whether it was written.
bool ChangeConversation(tBlocoRegKovraConversa& table, const tKovraUsuarioLogado& user,
                        tRegKovraConversa& conversation, const ConversationEditor& edit);

// Only the author may delete, and only a conversation without messages that
// nobody else has open, under its lock. Answers whether it was deleted.
bool DeleteConversation(tBlocoRegKovraConversa& table, tBlocoRegKovraConversaLock& locks,
                        const tKovraUsuarioLogado& user, const tRegKovraConversa& conversation);

// The texts shared by the rules.
extern const char* const kConversationInMaintenance;
extern const char* const kNoExclusiveAccess;
extern const char* const kConversationInUse;

}  // namespace kovra
