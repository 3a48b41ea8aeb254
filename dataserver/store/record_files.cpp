/*
 * Moves single records between tables by way of small files on disk. Exporting writes one record
 * as block lines into a subfolder beside the table's file, under a name built from the table
 * file's name and the record's handle. Importing looks beside the table's own file for names of
 * that form, merges their records by key and deletes each file afterwards. A per-folder memory of
 * the last listing lets an import return early when the folder held no such files. Names are
 * compared and answered in code page 1252 but stored on disk in UTF-8, so each path passes through
 * a conversion.
 */
#include "dataserver/store/record_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

#include "dataclient/codec/text_lines.h"
#include "dataserver/store/beneath_root.h"
#include "dataserver/store/local_names.h"
#include "dataserver/store/store_error.h"

namespace kovra::server {

namespace {

constexpr std::string_view kMarker = "_REG_";
constexpr std::string_view kSuffix = ".kreg";

std::string TableFileName(const BlockTable& table) {
    auto name = Utf8ToCp1252(table.File().filename().string());
    // A name with no code page 1252 form is used with its bytes as they are, so there is still a
    // name to build on.
    return name ? *name : table.File().filename().string();
}

std::string ExportName(const BlockTable& table, std::int32_t handle) {
    char digits[16];
    // Ten digits hold the largest int32. For a table file NOTAS.DAT and handle 42 the result is
    // NOTAS.DAT_REG_0000000042.kreg.
    std::snprintf(digits, sizeof digits, "%010d", handle);
    return TableFileName(table) + std::string(kMarker) + digits + std::string(kSuffix);
}

std::string ClientFolder(const std::string& clientFile) {
    auto cut = clientFile.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : clientFile.substr(0, cut + 1);
}

// Writes the bytes and makes them durable before the file takes its name.
void WriteDurably(const std::filesystem::path& file, const std::string& bytes) {
    // The bytes go to a neighbouring temporary file, because a rename within one folder replaces
    // the target in a single step and an import never meets a half-written .kreg file.
    auto temporary = file;
    temporary += ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) throw StoreError("N\xE3o foi poss\xEDvel gravar o arquivo do registro.");
    // A write that takes fewer bytes than asked counts as a failure; it is not continued.
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // The sync must succeed before the rename below, otherwise the final name could point to
    // contents that never reached the disk.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        throw StoreError("N\xE3o foi poss\xEDvel gravar o arquivo do registro.");
    }
}

bool IsRecordFileOf(const std::string& tableFold, const std::filesystem::path& candidate) {
    auto name = Utf8ToCp1252(candidate.filename().string());
    if (!name) return false;
    auto fold = FileNameFold(*name);
    auto head = tableFold + FileNameFold(kMarker);
    auto tail = FileNameFold(kSuffix);
    // The strict size comparison demands at least one character between marker and suffix. What
    // stands there is not checked to be digits.
    return fold.size() > head.size() + tail.size() && fold.starts_with(head) &&
           fold.ends_with(tail);
}

// The bytes of a record file: a regular file (no link) of at most
// kMaxRecordFileBytes; nothing otherwise.
std::optional<std::string> ReadRecordFile(const std::filesystem::path& file) {
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from waiting for
    // a writer if the name belongs to a pipe. The type and size are then taken from the open
    // descriptor, so they describe the very file that is read.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) <= kMaxRecordFileBytes) {
        std::string read(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t done = 0;
        while (done < read.size()) {
            auto got = ::read(fd, read.data() + done, read.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        read.resize(done);
        bytes = std::move(read);
    }
    ::close(fd);
    return bytes;
}

// Merges one line into the table by key; the handle in the line belongs to the source table and is
// ignored. A line with an empty key is never matched, so it becomes a new record each time.
void TakeIn(BlockTable& table, const BlockLineRecord& line, std::vector<BlockRecord>& out) {
    std::int32_t handle = 0;
    if (auto existing = line.Key.empty() ? std::nullopt : table.ByKey(line.Key, false)) {
        handle = existing->Handle;
    } else {
        handle = table.Insert(line.Key, line.Data, IdMode::None, 0).Handle;
    }
    if (handle <= 0) return;
    // Insert was told IdMode::None, so this write is what gives a new record the identifier from
    // the line. For an existing key it replaces identifier and data under the old handle.
    table.Write(handle, line.Id, line.Key, line.Data);
    if (auto record = table.ByHandle(handle)) out.push_back(*record);
}

}  // namespace

std::string ExportRecordFile(const BlockTable& table, const BlockRecord& record) {
    auto folder = table.File().parent_path() / kExportFolder;
    // Anything of that name other than a real directory, a symbolic link included, stops the
    // export before a file is written through it.
    if (auto info = StatNoFollow(folder); info && !S_ISDIR(info->st_mode)) {
        throw StoreError("N\xE3o foi poss\xEDvel gravar o arquivo do registro.");
    }
    std::error_code ec;
    // The error is not looked at here: if the folder could not be made, opening the temporary file
    // in WriteDurably fails and throws.
    std::filesystem::create_directory(folder, ec);
    auto name = ExportName(table, record.Handle);
    BlockLineRecord line{record.Handle, record.Id, record.Key, record.Data};
    WriteDurably(folder / Cp1252ToUtf8(name), BuildBlockLines({line}));
    return ClientFolder(table.ClientFile()) + kExportFolder + "\\" + name;
}

void RemoveExportedRecordFile(const BlockTable& table, std::int32_t handle) {
    if (table.InMemory()) return;
    // The error code only keeps remove from throwing; a file that was never exported or is already
    // gone is not reported.
    std::error_code ec;
    std::filesystem::remove(
        table.File().parent_path() / kExportFolder / Cp1252ToUtf8(ExportName(table, handle)), ec);
}

bool IsRecordFileName(const std::filesystem::path& file) {
    auto name = Utf8ToCp1252(file.filename().string());
    return name && FileNameFold(*name).ends_with(FileNameFold(kSuffix));
}

bool RecordFileScan::MayHoldRecordFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    // The time is read before the listing. If the folder changes meanwhile, the older time is
    // remembered, and the next call sees a difference and lists again.
    auto changed = std::filesystem::last_write_time(folder, ec);
    if (ec) return false;
    auto found = folders_.find(folder);
    if (found != folders_.end() && found->second.Changed == changed) {
        return found->second.HasRecordFiles;
    }
    bool any = false;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end && !any;
         it.increment(ec)) {
        any = IsRecordFileName(it->path());
    }
    // A listing that ended in an error is not remembered, so the next call tries again.
    if (!ec) folders_[folder] = {changed, any};
    return any;
}

std::vector<BlockRecord> ImportRecordFiles(BlockTable& table, RecordFileScan& scan) {
    std::vector<BlockRecord> imported;
    if (table.InMemory() || !scan.MayHoldRecordFiles(table.File().parent_path())) {
        return imported;
    }
    auto tableFold = FileNameFold(TableFileName(table));
    std::error_code ec;
    // Paths are collected first and files removed later, since removing entries during a directory
    // iteration leaves it unspecified what the iterator still shows.
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(table.File().parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->symlink_status(ec).type() == std::filesystem::file_type::regular &&
            IsRecordFileOf(tableFold, it->path())) {
            files.push_back(it->path());
        }
    }
    for (const auto& file : files) {
        auto bytes = ReadRecordFile(file);
        if (!bytes) continue;  // not a record file this server wrote: left as it is
        for (const auto& line : ParseBlockLines(*bytes))
            TakeIn(table, line, imported);
        // The file goes only after all its lines are in the table; if TakeIn throws, it stays for
        // the next import.
        std::filesystem::remove(file, ec);
    }
    return imported;
}

}  // namespace kovra::server
