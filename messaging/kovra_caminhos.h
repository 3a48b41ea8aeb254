#pragma once
// Folders of the messaging files on the data server, derived from the file of
// a section's conversation table ("Kovra\Mensagens\KovraConversas.Dat", or
// "Kovra\Mensagens\Arquivadas\KovraConversas.Dat" for its archive). The
// paths are the server's own, separated by backslashes.

#include <string>
#include <string_view>

namespace kovra {

// Everything before the last backslash; empty when there is none.
std::string FolderOfFile(std::string_view path);
// Everything after the last backslash.
std::string NameOfFile(std::string_view path);

// The folder of the conversation's message and reading tables: the folder of
// the conversation table's file.
std::string ConversationTablesFolder(std::string_view conversationTableFile);
// The messaging data folder, whose "Anexos" sub-folder holds the attachments:
// the parent of the conversation table's folder ("Kovra" for an active
// section, the section's own folder for its archive).
std::string MessagingDataFolder(std::string_view conversationTableFile);

// "KovraConversaID_" and the conversation key: the message table's name.
std::string MessageTableName(std::string_view conversationKey);

}  // namespace kovra
