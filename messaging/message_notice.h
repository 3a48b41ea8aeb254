#pragma once
// The desktop notice of a message that arrived in a listed conversation
// while the program's window is not active: it names the subject, the
// company and the author, never the message's text (notices show on locked
// screens). A workstation setting turns the notices off.
//
// Thread rules: UI thread.

#include <optional>
#include <string>
#include <string_view>

#include "messaging/kovra_reg_conversa.h"

namespace kovra {

class TCD;
class tKovraUsuarioLogado;

struct MessageNotice {
    std::string SectionTable;  // the section's active table
    std::string Key;           // the conversation's key
    std::string Title;         // cp1252
    std::string Body;          // cp1252
};

// The setting ("\KOVRA", value "NOTIFICACOES"): on unless turned off.
bool DesktopNoticesOn();
bool SetDesktopNoticesOn(bool on);

// The author key of the conversation's newest message, read from its message
// table; empty when there is none or the table could not be read.
std::string NewestMessageAuthor(const tRegKovraConversa& row, std::string_view tableFile,
                                TCD* client);

// The notice for a new message by authorKey (authorName: his name in the
// messaging users table); none for the user's own messages.
std::optional<MessageNotice> NoticeOfMessage(const tRegKovraConversa& row,
                                             std::string_view sectionTable,
                                             std::string_view authorKey,
                                             std::string_view authorName,
                                             const tKovraUsuarioLogado& user);

}  // namespace kovra
