// What one session may reach of the record-block tables, when the server
// checks access (MessagingAccess). BlockCommands asks it before each command
// and filters what it answers by it; without one every session reaches
// everything.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "dataserver/store/block_record.h"
#include "dataserver/store/event_queue.h"
#include "dataserver/store/request_params.h"

namespace kovra::server {

class BlockTable;

class BlockView {
  public:
    enum class Verdict {
        Go,        // the command runs
        NotFound,  // answered as for an absent record (OK 0)
        Refused,   // an error reply saying access was refused
    };

    virtual ~BlockView() = default;

    // Entering a table (88) by name, with the file named (or none): NotFound
    // keeps it closed for the session.
    virtual Verdict MayEnter(int session, std::string_view table, std::string_view clientFile) = 0;
    // Any other command on a table the session entered.
    virtual Verdict Check(int session, int command, BlockTable& table,
                          const RequestParams& params) = 0;
    // The records the session sees in the order asked, when the table shows
    // it only some; nullptr when it shows it all.
    virtual const std::vector<BlockRecord>* Rows(int session, BlockTable& table, bool keyOrder) = 0;
    virtual bool Sees(int session, BlockTable& table, const BlockRecord& record) = 0;
    virtual bool SeesEvent(int session, BlockTable& table, const DataEvent& event) = 0;
    // The session wrote a table's record into this record file.
    virtual void Exported(int session, const std::filesystem::path& file) = 0;
};

}  // namespace kovra::server
