// The handlers of the file commands: "CriaDir", "FileDelete", "FileExists"
// and the individual-file commands (69 to 80). Every path goes through
// MapClientPath first; a refused path is an error reply and never reaches
// the file system. File numbers belong to the session that opened them and
// are closed when it ends.
//
// Table files are guarded: a file read sees every committed record (the
// table is checkpointed first), a table's file cannot be created over while
// the table is open, and deleting it is refused while another session has
// the table open (the deleting session's own entries lose the table).
#pragma once

#include <map>
#include <memory>

#include "dataclient/codec/envelope.h"
#include "dataserver/store/block_registry.h"
#include "dataserver/store/disk_guard.h"
#include "dataserver/store/open_file.h"
#include "dataserver/store/request_params.h"

namespace kovra::server {

inline constexpr std::int64_t kMaxFilePiece = 524288;

class FileCommands {
  public:
    // Writes are checked against `disk` when given.
    explicit FileCommands(BlockRegistry& registry, DiskGuard* disk = nullptr)
        : registry_(registry), disk_(disk) {}

    static bool Handles(int command) {
        return command == 39 || command == 55 || command == 56 || (command >= 69 && command <= 80);
    }
    // Answers the reply data. Each request moves at most one piece of a file
    // (kMaxFilePiece bytes read, or the request's data written), so none
    // needs to keep the client waiting.
    std::string Handle(int session, const RequestEnvelope& request);
    void CloseSession(int session);

  private:
    std::filesystem::path Map(const RequestParams& params);
    void ForgetWriter(const OpenFile& file);
    std::string CreateFolder(const RequestParams& params);
    std::string DeleteFile(int session, const RequestParams& params);
    std::string FileExists(const RequestParams& params);
    std::string Open(int session, const RequestParams& params, OpenFile::Mode mode);
    std::string OnFile(int session, int command, const RequestEnvelope& request);

    BlockRegistry& registry_;
    DiskGuard* disk_;
    std::map<int, std::map<int, std::unique_ptr<OpenFile>>> files_;
    std::map<int, int> nextNumber_;
};

}  // namespace kovra::server
