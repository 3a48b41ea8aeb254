/*
 * Splits server paths at the last backslash and builds message table names by handling text only,
 * with no disk access.
 */
#include "messaging/kovra_caminhos.h"

namespace kovra {

std::string FolderOfFile(std::string_view path) {
    const size_t cut = path.find_last_of('\\');
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

std::string NameOfFile(std::string_view path) {
    const size_t cut = path.find_last_of('\\');
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string ConversationTablesFolder(std::string_view conversationTableFile) {
    return FolderOfFile(conversationTableFile);
}

std::string MessagingDataFolder(std::string_view conversationTableFile) {
    // Cuts twice: "A\B\c.dat" becomes "A\B", then "A". A path with a single backslash, such as
    // "B\c.dat", ends up empty.
    return FolderOfFile(FolderOfFile(conversationTableFile));
}

std::string MessageTableName(std::string_view conversationKey) {
    return "KovraConversaID_" + std::string(conversationKey);
}

}  // namespace kovra
