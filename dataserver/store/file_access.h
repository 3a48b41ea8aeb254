// The file rules of a server that checks access, for a logged-in session
// (commands 39, 55, 56 and 69 to 72; the others work on files opened by
// these), by what the office map says the file is:
// - the server's own files: never (the registry refuses them for everyone);
// - tables (sections, shared tables, stored-files tables): never through the
//   file commands, only through the table commands and their rules; a
//   conversation's message and reading tables are read only for a
//   conversation visible to the user, written only when archiving (right 71,
//   into the archive folder), and removed with the conversation by its
//   author or by archiving;
// - the file store's contents ("ARQUIVOSDIVERSOS\" + company) only of the
//   user's companies, written only by the users the office lists for the
//   file store;
// - a conversation's other files (attachments) only for a conversation
//   visible in the session's open section tables; archiving, by the author
//   or with right 71, also removes them once the record left the section;
// - record files read only by the session that exported them, written only
//   into an archive folder with right 71;
// - the archive folders of the sections written only with right 71; the
//   messaging folders may be created;
// - every other file (the office's configuration files) read-only.
// A refused read answers as for an absent file; a refused write, an error
// saying access was refused.
//
// Thread rules: called under the store's lock.
#pragma once

#include <string>
#include <string_view>

#include "dataserver/store/access_gate.h"
#include "dataserver/store/block_view.h"
#include "dataserver/store/messaging_access.h"
#include "dataserver/store/office_map.h"

namespace kovra::server {

class FileAccess {
  public:
    FileAccess(const AccessGate& gate, MessagingAccess& messaging)
        : gate_(gate), messaging_(messaging) {}

    static bool Handles(int command);
    static bool IsWrite(int command);
    // `mapped`: the file as MapClientPath resolved it; `role`: what it is.
    BlockView::Verdict Check(int session, int command, const std::filesystem::path& mapped,
                             const FileRole& role);

  private:
    BlockView::Verdict FileStoreContent(const SessionAccess& access, bool write,
                                        const FileRole& role);
    BlockView::Verdict ConversationTable(int session, const SessionAccess& access, int command,
                                         const FileRole& role);
    BlockView::Verdict ConversationFile(int session, const SessionAccess& access, int command,
                                        const FileRole& role);
    // Removing a conversation's files: the conversation's author, or a user
    // with right 71 for its company.
    static bool MayRemove(const SessionAccess& access, std::string_view key);

    const AccessGate& gate_;
    MessagingAccess& messaging_;
};

}  // namespace kovra::server
