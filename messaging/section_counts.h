#pragma once
// The counts a conversation list shows for one conversation, read from the
// conversation's own tables: its messages (count and newest date-time) and
// its readings (how many messages the user, or anybody in the shared mode,
// has seen). Each opens the table it needs and closes it again.
//
// Thread rules: UI thread.

#include <functional>
#include <span>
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

// ReadMessageCounts and then CountSeenMessages of every row, with the same
// outcome per row, the requests of many rows issued together phase by phase
// (every row's tables opened at once, then loaded, then counted, then
// closed): as many rows at a time as half the requests the client keeps in
// flight, one row at a time when it keeps one. counted runs after each group
// of rows with how many rows are done.
void ReadAllCounts(std::span<tRegKovraConversa> rows, std::string_view conversationTableFile,
                   bool shared, std::string_view userKey, TCD& client,
                   const std::function<void(size_t done)>& counted = {});

}  // namespace kovra
