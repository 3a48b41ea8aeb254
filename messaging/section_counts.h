#pragma once
// The counts a conversation list shows for one conversation, read from the
// conversation's own tables: its messages (count and newest date-time) and
// its readings (how many messages the user, or anybody in the shared mode,
// has seen). Each opens the table it needs and closes it again.
//
// Thread rules: UI thread.

#include <string_view>

#include "messaging/kovra_reg_conversa.h"

namespace kovra {

class TCD;

// The message table, read-only and loaded: a message newer than the row's
// last-message time moves it forward, and the row's message count becomes
// the server's count. False, leaving the row as it was, when the table could
// not be opened.
bool ReadMessageCounts(tRegKovraConversa& row, std::string_view conversationTableFile,
                       TCD* client = nullptr);

// Personal mode: the server's count of the user's readings, without loading.
// Shared mode: the table is loaded and the messages seen by anybody counted.
// False, leaving the seen count as it was, when the table could not be
// opened.
bool CountSeenMessages(tRegKovraConversa& row, std::string_view conversationTableFile, bool shared,
                       std::string_view userKey, TCD* client = nullptr);

}  // namespace kovra
