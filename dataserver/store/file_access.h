// The file rules of a server that checks access, for a logged-in session
// (commands 39, 55, 56 and 69 to 72; the others work on files opened by
// these):
// - the file store's contents ("ARQUIVOSDIVERSOS\" + company in 4 digits)
//   only of the user's companies, written only by the users the office lists
//   for the file store;
// - a conversation's files (attachments, message and reading tables, named
//   "KovraConversaID_" + key) only for a conversation visible in the
//   session's open section tables; archiving, by the author or with right
//   71, also removes them once the record left the section;
// - the archive folders of the sections ("Arquivadas") written only with
//   right 71; the messaging folders may be created;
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

namespace kovra::server {

class FileAccess {
  public:
    FileAccess(const AccessGate& gate, MessagingAccess& messaging)
        : gate_(gate), messaging_(messaging) {}

    static bool Handles(int command);
    static bool IsWrite(int command);
    BlockView::Verdict Check(int session, int command, std::string_view path);

  private:
    BlockView::Verdict FileStoreContent(const SessionAccess& access, bool write,
                                        const std::string& upper);
    BlockView::Verdict ConversationFile(int session, const SessionAccess& access, bool write,
                                        std::string_view key);

    const AccessGate& gate_;
    MessagingAccess& messaging_;
};

}  // namespace kovra::server
