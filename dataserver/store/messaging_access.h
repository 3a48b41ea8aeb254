// The messaging rules of a server that checks access, for a logged-in
// session, applied to the record-block tables:
// - section tables ("KOVRAMENSCTB", "KOVRANOTIFCTB", "KOVRAANUNCCTB" and
//   their "_ARQ" archives): reads, counts, block reads and events carry only
//   the conversations visible to the user (the workstation's own rule,
//   VisibleToUser); a new conversation only with the user as author, for one
//   of his companies and a department of his (or one without a bit, which
//   only its author sees), under the key its fields make; changing and
//   deleting by the author, or by a user with right 71 (archiving writes the
//   record back and deletes it), keeping the key and never moving it to a
//   company or department the user may not post to; child counts and links
//   only for conversations the user sees;
// - the shared tables (messaging users, subjects, file identifiers): written
//   by the office (right 71 or the file store's users); a user keeps only his
//   own messaging-user record;
// - lock tables of the sections: a session deletes only the lock rows it
//   inserted;
// - a conversation's message and reading tables ("KovraConversaID_" + key,
//   and + "HV"): entered only when the conversation is visible in the
//   session's own open section table (or its archive, for the tables in the
//   archive folder);
// - what each table is comes from the office map, by the table's file; a
//   table's name counts only for tables in memory. Files that are no tables
//   (attachments, the file store's contents, the office's configuration
//   files, record files) are never entered as tables, and no new table file
//   is made where the office keeps none;
// - events raised by a client: only kinds 100 and 5, and on a section table
//   only for a conversation the user may change.
// Reads beyond these answer as for an absent record; writes an error saying
// access was refused.
//
// Thread rules: called under the store's lock.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dataserver/store/access_gate.h"
#include "dataserver/store/block_registry.h"
#include "dataserver/store/block_view.h"
#include "messaging/kovra_conversa.h"

namespace kovra::server {

class MessagingAccess : public BlockView {
  public:
    MessagingAccess(const AccessGate& gate, BlockRegistry& registry);

    void CloseSession(int session);

    Verdict MayEnter(int session, std::string_view table, std::string_view clientFile) override;
    Verdict Check(int session, int command, BlockTable& table,
                  const RequestParams& params) override;
    const std::vector<BlockRecord>* Rows(int session, BlockTable& table, bool keyOrder) override;
    bool Sees(int session, BlockTable& table, const BlockRecord& record) override;
    bool SeesEvent(int session, BlockTable& table, const DataEvent& event) override;

    // The conversation of this key is visible to the user in the session's
    // own open section table of its prefix (or that section's archive).
    // With onlyActive, the archive is not looked at (the conversation's
    // files in the active folders belong to the active section).
    bool ConversationVisible(int session, const SessionAccess& access, std::string_view key,
                             bool onlyActive = false);

    // A record file the session exported ("BCFileName"): only it reads it.
    void Exported(int session, const std::filesystem::path& file) override;
    bool ExportedBy(int session, const std::filesystem::path& file) const;

  private:
    // The visible rows of one table for one session, kept while the table
    // does not change.
    struct Cached {
        const SessionAccess* Access = nullptr;
        double Stamp = 0;
        std::int32_t Count = -1;
        bool KeyOrder = false;
        std::vector<BlockRecord> Rows;
        std::unordered_set<std::string> Keys;
    };

    // What a table is to these rules, known once per table.
    struct Kind {
        std::string Name;
        std::string ClientFile;
        bool Section = false;
        // Of a section's table file: its key prefix and whether it is the archive.
        std::string SectionPrefix;
        bool Archive = false;
        bool SectionLock = false;
        std::int32_t FileStoreCompany = 0;
        // What the office map says the table's file is (Other in memory).
        FileKind Role = FileKind::Other;
        bool MessagingUsers = false;
        std::string ConversationKey;
    };
    const Kind& KindOf(const BlockTable& table);

    static tRegKovraConversa Conversation(const std::string& data);
    bool Visible(const SessionAccess& access, const std::string& data);
    // The author, or a user with right 71 on a conversation he sees.
    bool MayChange(const SessionAccess& access, const std::string& data);
    // The user as author, for his companies and departments; the key, when
    // one is given, the one the conversation's fields make (so it names him).
    bool MayCreate(const SessionAccess& access, const std::string& data, std::string_view prefix,
                   std::string_view key);
    // His companies, and his departments or one without a bit.
    static bool MayPostTo(const SessionAccess& access, tRegKovraConversa conversation);
    Verdict CheckSection(const SessionAccess& access, const Kind& kind, int command,
                         BlockTable& table, const RequestParams& params);
    Verdict CheckLock(int session, int command, BlockTable& table, const RequestParams& params);
    // The shared tables: written by the office (right 71 or the file store's
    // users); a user keeps only his own messaging-user record.
    Verdict CheckShared(const SessionAccess& access, const Kind& kind, int command,
                        BlockTable& table, const RequestParams& params);

    const AccessGate& gate_;
    BlockRegistry& registry_;
    std::map<std::pair<int, const BlockTable*>, Cached> cache_;
    std::map<const BlockTable*, Kind> kinds_;
    std::map<int, std::set<std::filesystem::path>> exports_;
};

}  // namespace kovra::server
