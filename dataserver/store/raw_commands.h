// The handlers of the database-handle commands on the office's raw tables:
// handles (63), open (64), close (65), seek (10), read (11), read by index
// (58) and the change date-time (81). Each session keeps its own position
// per handle; handles are fixed per table name.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "dataclient/codec/envelope.h"
#include "dataserver/store/raw_tables.h"

namespace kovra::server {

class RawCommands {
  public:
    explicit RawCommands(const std::filesystem::path& officeDatabase) : tables_(officeDatabase) {}

    static bool Handles(int command) {
        return command == 63 || command == 64 || command == 65 || command == 10 || command == 11 ||
               command == 58 || command == 81;
    }
    // Answers the reply data.
    std::string Handle(int session, const RequestEnvelope& request);
    void CloseSession(int session);

    // With a filter, each session sees only the records it lets through (in
    // table order, positions and counts of that view), as it changed them.
    using RecordFilter =
        std::function<bool(int session, const RawTableInfo& table, std::string& record)>;
    void SetFilter(RecordFilter filter) { filter_ = std::move(filter); }
    RawTables& Tables() { return tables_; }

  private:
    std::string CreateHandles(const RequestEnvelope& request);
    std::string OpenHandles(int session, const RequestEnvelope& request);
    std::string CloseHandles(int session, const RequestEnvelope& request);
    std::string Seek(int session, const RequestEnvelope& request);
    std::string Read(int session, const RequestEnvelope& request);
    std::string ReadByIndex(int session, const RequestEnvelope& request);
    std::string ChangeStamp(const RequestEnvelope& request);

    RawTableInfo TableOf(const RequestEnvelope& request) const;
    int& PositionOf(int session, const RawTableInfo& table);
    int Count(int session, const RawTableInfo& table);
    std::vector<std::string> Records(int session, const RawTableInfo& table, int position,
                                     int count);
    std::vector<std::string> Visible(int session, const RawTableInfo& table);

    RawTables tables_;
    RecordFilter filter_;
    std::map<std::pair<int, int>, int> positions_;
};

}  // namespace kovra::server
