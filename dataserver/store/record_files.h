// Record files: how a record of one table reaches another table through
// plain file copies. "BCFileName" on a record writes the record into a small
// file in the folder "RegistrosExportados" beside the table's file, named
// after the table file, "_REG_" and the record's handle, ending ".kreg", and
// answers its path. Whoever copies that file next to another table file of
// the same name (an archive folder) hands the record over: when that table
// is opened, the record files found beside it are taken in (a record whose
// key exists replaces its data and identifier) and removed.
//
// The file holds the record as block lines (HANDLE, ID, CHAVE, DADOS).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dataserver/store/block_table.h"

namespace kovra::server {

inline constexpr const char* kExportFolder = "RegistrosExportados";
// A record file holds one record (its data at most 4 MiB); a larger file is
// not taken in.
inline constexpr std::size_t kMaxRecordFileBytes = std::size_t{9} << 20;

// Answers the client path of the written file.
std::string ExportRecordFile(const BlockTable& table, const BlockRecord& record);
void RemoveExportedRecordFile(const BlockTable& table, std::int32_t handle);

// Remembers, per folder, whether record files lay there at the folder's last
// listing, so that opening one of thousands of tables in a folder does not
// list the folder each time. A listing stands while the folder's time of
// change does; record files written through this server's file commands make
// it forget the folder, so a file written within the clock tick of a listing
// is not missed.
class RecordFileScan {
  public:
    bool MayHoldRecordFiles(const std::filesystem::path& folder);
    void Forget(const std::filesystem::path& folder) { folders_.erase(folder); }

  private:
    struct Seen {
        std::filesystem::file_time_type Changed;
        bool HasRecordFiles = false;
    };
    std::map<std::filesystem::path, Seen> folders_;
};

// True for a file name that a record file may have.
bool IsRecordFileName(const std::filesystem::path& file);

// Answers the records as they now are in `table`.
std::vector<BlockRecord> ImportRecordFiles(BlockTable& table, RecordFileScan& scan);

}  // namespace kovra::server
