/*
 * Checks an office in two passes over one listing. The first tests each table's integrity and each
 * plain file's size, and gathers conversations, message numbers and possible attachments along the
 * way. The second compares these with each other, which must wait because a conversation may be
 * listed before the tables it refers to. Faults and repairs are collected in the result and passed
 * to the callback as they are found.
 */
#include "dataserver/backup/office_check.h"

#include <map>
#include <regex>
#include <set>

#include "dataserver/backup/office_listing.h"
#include "dataserver/backup/table_integrity.h"
#include "dataserver/store/block_table.h"
#include "dataserver/store/office_layout.h"
#include "dataserver/store/path_mapper.h"
#include "dataserver/store/record_files.h"
#include "dataserver/store/store_error.h"
#include "foundation/text_rules.h"

namespace kovra::server {

namespace {

namespace fs = std::filesystem;

constexpr const char* kConversationPrefix = "KOVRACONVERSAID_";

// A conversation's record with the table its messages went to.
struct Conversation {
    std::string SectionTable;  // relative path
    std::string Key;
    std::string MessagesFile;  // as the client named it
};

std::string Upper(const std::string& text) {
    return AsciiUpperText(text);
}

// The readings table beside a messages table: "HV" before the extension.
fs::path ReadingsFile(const fs::path& messages) {
    // "KovraConversaID_12.dat" gives "KovraConversaID_12HV.dat" in the same folder.
    auto readings = messages.parent_path() / (messages.stem().string() + "HV");
    readings += messages.extension();
    return readings;
}

// The conversation key of a messages table file ("KovraConversaID_" key
// ".dat", not its "HV" companion); empty for any other file.
std::string MessagesTableKey(const fs::path& file) {
    const auto stem = Upper(file.stem().string());
    if (stem.rfind(kConversationPrefix, 0) != 0 || Upper(file.extension().string()) != ".DAT") {
        return {};
    }
    // The key keeps its upper-case form: "KovraConversaID_ab.dat" gives "AB". CheckAttachment
    // looks keys up in the same form, so letter case in file names does not matter.
    auto key = stem.substr(std::string_view(kConversationPrefix).size());
    // "12HV" is the readings companion of "12" and is turned away, while a key that is just "HV"
    // still counts as a conversation.
    if (key.size() > 2 && key.ends_with("HV")) return {};
    return key;
}

// Holds the state of one check. Run moves the result out and the gathered lists are not cleared,
// so each check needs a new object.
class OfficeChecker {
  public:
    OfficeChecker(const fs::path& root, OfficeAccess& access, bool repair,
                  const std::function<void(const std::string&)>& say)
        : root_(root), access_(access), repair_(repair), say_(say) {}

    CheckResult Run() {
        const auto listing = ListOffice(root_);
        for (const auto& left : listing.LeftOut)
            Fault(left + ": a link or a special file, which the server never serves");
        // Points into listing.Items, which stays unchanged until Run returns; the listing must
        // outlive the attachment pass.
        std::vector<const OfficeItem*> attachments;
        for (const auto& item : listing.Items) {
            if (item.What == OfficeItem::Kind::Table) {
                CheckTable(item);
            } else if (item.What == OfficeItem::Kind::File) {
                CheckPlainFile(item, attachments);
            }
        }
        CheckConversations();
        for (const auto* item : attachments)
            CheckAttachment(*item);
        return std::move(result_);
    }

  private:
    void Fault(const std::string& line) {
        result_.Faults.push_back(line);
        if (say_) say_("fault: " + line);
    }
    void Repaired(const std::string& line) {
        result_.Repairs.push_back(line);
        if (say_) say_("repaired: " + line);
    }

    void CheckTable(const OfficeItem& item) {
        const bool officeTables = item.Path == OfficeDatabase(root_);
        try {
            access_.WithTable(item.Path, [&](SqliteDb& db) {
                auto faults = IntegrityFaults(db);
                // REINDEX rebuilds indexes from the rows, so it is tried only when the indexes are
                // the sole fault. The integrity check then runs again, and the repair is reported
                // only if nothing is left; otherwise the remaining faults are.
                if (!faults.empty() && repair_ && OnlyIndexFaults(faults)) {
                    db.Execute("REINDEX");
                    faults = IntegrityFaults(db);
                    if (faults.empty()) Repaired(item.Relative + ": indexes rebuilt from the rows");
                }
                for (const auto& fault : faults)
                    Fault(item.Relative + ": " + fault);
                // The server's own office tables have another schema, so they stop after the
                // integrity check. A damaged table stops here too, as its rows cannot be relied
                // on.
                if (officeTables || !faults.empty()) return;
                if (!HoldsBlockSchema(db)) {
                    Fault(item.Relative + ": a database, but not a table of the server");
                    return;
                }
                ReadTable(item, db);
            });
        } catch (const StoreError& error) {
            // One table that cannot be opened or read becomes a fault, and the check goes on with
            // the next.
            Fault(item.Relative + ": " + error.what());
        }
    }

    void ReadTable(const OfficeItem& item, SqliteDb& db) {
        // The EXISTS test drops links whose parent record is gone, since those no longer stand for
        // a conversation.
        auto links = db.Prepare(
            "SELECT l.parent_key, l.child_file FROM kovra_child_links l"
            " WHERE EXISTS (SELECT 1 FROM kovra_records r WHERE r.key = l.parent_key)");
        while (links.Step())
            conversations_.push_back({item.Relative, links.Blob(0), links.Blob(1)});
        const auto key = MessagesTableKey(item.Path);
        if (key.empty()) return;
        // Creates the entry even when the table has no rows, so CheckAttachment can tell an empty
        // messages table from an absent one.
        auto& ids = messages_[key];
        auto rows = db.Prepare("SELECT id FROM kovra_records");
        while (rows.Step())
            ids.insert(rows.Int(0));
    }

    void CheckPlainFile(const OfficeItem& item, std::vector<const OfficeItem*>& attachments) {
        std::error_code ec;
        if (IsRecordFileName(item.Path) && fs::file_size(item.Path, ec) > kMaxRecordFileBytes) {
            Fault(item.Relative + ": a record file over " + std::to_string(kMaxRecordFileBytes) +
                  " bytes, which no table takes in");
        }
        // A broad first choice by prefix; CheckAttachment later passes over names that lack the
        // full attachment form.
        if (Upper(item.Path.filename().string()).rfind(kConversationPrefix, 0) == 0) {
            attachments.push_back(&item);
        }
    }

    void CheckConversations() {
        for (const auto& conversation : conversations_) {
            // The stored name is the one the client used, so it must be mapped to a path under the
            // root before the disk is looked at.
            const auto mapped = MapClientPath(root_, conversation.MessagesFile);
            const auto what = conversation.SectionTable + ": conversation " + conversation.Key;
            if (!mapped.Ok()) {
                Fault(what + " names a messages table the server refuses (" +
                      conversation.MessagesFile + ")");
                continue;
            }
            std::error_code ec;
            if (!fs::exists(mapped.Path, ec)) {
                Fault(what + ": its messages table " + conversation.MessagesFile + " is missing");
                continue;
            }
            const auto readings = ReadingsFile(mapped.Path);
            // Looked up afresh for each conversation, so when two share a messages table, a
            // readings table created for the first satisfies the second.
            if (fs::exists(readings, ec)) continue;
            if (repair_) {
                try {
                    const auto name = readings.stem().string();
                    // Constructing the table is what creates the file; the object is dropped at
                    // the end of this block. It bypasses access_, which is one reason repair needs
                    // a stopped office.
                    BlockTable created(name, readings, name);
                    Repaired(what + ": empty readings table created " +
                             fs::relative(readings, root_).generic_string());
                    continue;
                } catch (const StoreError& error) {
                    Fault(what + ": cannot create its readings table: " + error.what());
                    continue;
                }
            }
            Fault(what + ": its readings table " + fs::relative(readings, root_).generic_string() +
                  " is missing");
        }
    }

    void CheckAttachment(const OfficeItem& item) {
        // "KovraConversaID_12MSG000007ANX000001.dat" gives key "12" and message "000007". The
        // greedy first group lets a key contain "MSG" itself, as the last MSG and ANX parts are
        // still matched.
        static const std::regex kAttachment("KOVRACONVERSAID_(.+)MSG([0-9]{6})ANX([0-9]{6})\\.DAT");
        std::smatch parts;
        const auto name = Upper(item.Path.filename().string());
        if (!std::regex_match(name, parts, kAttachment)) return;
        const auto table = messages_.find(parts[1].str());
        if (table == messages_.end()) {
            Fault(item.Relative + ": an attachment whose conversation has no messages table");
            return;
        }
        // Read as decimal, so "000007" looks for message 7; six digits cannot overflow.
        if (!table->second.contains(std::stoll(parts[2].str()))) {
            Fault(item.Relative + ": an attachment of no message (message " + parts[2].str() +
                  " is not in its conversation)");
        }
    }

    fs::path root_;
    OfficeAccess& access_;
    bool repair_;
    std::function<void(const std::string&)> say_;
    CheckResult result_;
    std::vector<Conversation> conversations_;
    // Message numbers of each conversation's messages table, by upper-case key.
    std::map<std::string, std::set<std::int64_t>> messages_;
};

}  // namespace

CheckResult CheckOffice(const fs::path& root, OfficeAccess& access, bool repair,
                        const std::function<void(const std::string&)>& say) {
    return OfficeChecker(root, access, repair, say).Run();
}

}  // namespace kovra::server
