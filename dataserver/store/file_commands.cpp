/*
 * Carries out the file commands: some work on a path (create a folder, delete, test, open), the
 * others on the number that Open gave out. An open file stays in files_ under its session from
 * Open until command 73 or CloseSession. Along the way the registry is told of changes on disk and
 * of files open for writing, and the disk guard, when there is one, of bytes gained or given back.
 * Failures mostly leave as a StoreError, while an open that fails answers with number 0.
 */
#include "dataserver/store/file_commands.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "dataclient/codec/reply_layouts.h"
#include "dataserver/store/beneath_root.h"
#include "dataserver/store/path_mapper.h"
#include "dataserver/store/record_files.h"
#include "dataserver/store/sql_statements.h"
#include "dataserver/store/sqlite_db.h"
#include "dataserver/store/store_error.h"

namespace kovra::server {

namespace {

constexpr std::size_t kMaxOpenFiles = 256;
// Replies carry sizes and positions as 32-bit integers, so a file above 2147483647 bytes could not
// be described. The casts in FileReply rely on this limit.
constexpr std::int64_t kMaxFileSize = std::numeric_limits<std::int32_t>::max();

// The constructor with a count keeps the zero byte; made from a C string, a false answer would be
// empty.
std::string Flag(bool value) {
    return std::string(1, value ? '\x01' : '\0');
}

std::string FileReply(std::int64_t result, const OpenFile& file, std::string_view data = {}) {
    return BuildIndividualFileReply(static_cast<std::int32_t>(result),
                                    static_cast<std::int32_t>(file.Size()),
                                    static_cast<std::int32_t>(file.Position()), data);
}

// A table file that nobody has open may still have committed records in its
// write-ahead log (the server stopped without closing it): fold them in before
// the file is read as plain bytes, or replaced (a log left beside a replaced
// file would be applied to the new one).
void FoldWriteAheadLog(const std::filesystem::path& file) {
    std::error_code ec;
    auto log = file;
    log += "-wal";
    // The size is asked first, so ec is set by the time it is tested. A missing log and an empty
    // one both mean there is nothing to fold in.
    if (std::filesystem::file_size(log, ec) == 0 || ec) return;
    try {
        auto db = SqliteDb::Open(file);
        db.Execute(sql::kCheckpoint);
    } catch (const StoreError&) {
        // Not a table file after all: its bytes are served as they are.
    }
}

void RemoveTableFiles(const std::filesystem::path& file, std::error_code& ec) {
    std::error_code ignored;
    std::filesystem::remove(file.string() + "-wal", ignored);
    std::filesystem::remove(file.string() + "-shm", ignored);
    std::filesystem::remove(file, ec);
}

}  // namespace

// Turns a refused path into an exception, so the handlers can use the result without testing it.
std::filesystem::path FileCommands::Map(const RequestParams& params) {
    auto mapped = registry_.Map(params.Text("SDSTRING"));
    if (!mapped.Ok()) throw StoreError(mapped.Error);
    return mapped.Path;
}

std::string FileCommands::Handle(int session, const RequestEnvelope& request) {
    RequestParams params(request);
    switch (request.Command) {
        case 39:
            return CreateFolder(params);
        case 55:
            return DeleteFile(session, params);
        case 56:
            return FileExists(params);
        case 69:
            return Open(session, params, OpenFile::Mode::Read);
        case 70:
            return Open(session, params, OpenFile::Mode::ReadWrite);
        case 71:
        case 72:
            return Open(session, params, OpenFile::Mode::Create);
        default:
            // The other numbers need a file that is already open; OnFile also turns down those it
            // does not know, such as 79.
            return OnFile(session, request.Command, request);
    }
}

std::string FileCommands::CreateFolder(const RequestParams& params) {
    auto folder = Map(params);
    bool made = MakeFoldersBeneath(registry_.Root(), folder);
    registry_.Changed(folder);
    return Flag(made);
}

std::string FileCommands::DeleteFile(int session, const RequestParams& params) {
    auto file = Map(params);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Flag(false);
    if (registry_.OpenByOtherSession(file, session)) return Flag(false);
    std::error_code sizeError;
    // The size must be read before the file is gone, since it is what the disk guard gets back. A
    // size that cannot be read counts as 0.
    const auto bytes = std::filesystem::file_size(file, sizeError);
    const auto size = sizeError ? 0 : static_cast<std::int64_t>(bytes);
    // The registry lets go of the table before its files are removed from under it.
    registry_.Discard(file);
    RemoveTableFiles(file, ec);
    if (disk_ != nullptr && !ec) disk_->Charge(session, -size);
    registry_.Changed(file);
    return Flag(!ec);
}

std::string FileCommands::FileExists(const RequestParams& params) {
    std::error_code ec;
    return Flag(std::filesystem::is_regular_file(Map(params), ec));
}

std::string FileCommands::Open(int session, const RequestParams& params, OpenFile::Mode mode) {
    auto path = Map(params);
    // An idle table is closed first, so that only one still in use stands in the way of writing.
    registry_.CloseIfIdle(path);
    auto table = registry_.OpenTableAt(path);
    if (table && mode != OpenFile::Mode::Read) {
        throw StoreError("Arquivo em uso por uma tabela aberta.");
    }
    // In both branches the log ends up in the main file: through the open table itself, or through
    // a short-lived connection when nobody has it open. Without this a plain read would miss the
    // latest committed records.
    if (table) {
        table->Checkpoint();
    } else {
        FoldWriteAheadLog(path);
    }
    auto& open = files_[session];
    // Tested before the OpenFile is built, because opening in Create mode can already make a file
    // on disk.
    if (open.size() >= kMaxOpenFiles) throw StoreError("Arquivos abertos demais nesta conex\xE3o.");
    auto file = std::make_unique<OpenFile>(registry_.Root(), path, mode);
    // Number 0 means not opened; real numbers start at 1, as the counter is raised before use.
    if (!file->IsOpen()) return BuildIndividualFileReply(0, 0, 0);
    if (file->Created()) registry_.Changed(path);
    if (mode != OpenFile::Mode::Read && IsRecordFileName(path)) {
        registry_.RecordFilesMayHaveChanged(path.parent_path());
    }
    if (file->Size() > kMaxFileSize) throw StoreError("Arquivo grande demais.");
    // The counter only goes up while the session lasts, so a closed file's number is not given to
    // another file.
    int number = ++nextNumber_[session];
    auto reply = FileReply(number, *file);
    // Only files open for writing get an identity and are announced to the registry. ForgetWriter
    // later tells by the identity whether there is anything to take back.
    if (file->Writable()) {
        if (auto identity = FileIdentityAt(path)) {
            file->SetIdentity("FILE:" + *identity);
            registry_.WriterOpened(file->Identity());
        }
    }
    open.emplace(number, std::move(file));
    return reply;
}

std::string FileCommands::OnFile(int session, int command, const RequestEnvelope& request) {
    RequestParams params(request);
    auto& open = files_[session];
    // The search covers this session's files only, so a number that belongs to another session is
    // answered as not open.
    auto found = open.find(params.Int("HANDLE"));
    if (found == open.end()) throw StoreError("Arquivo n\xE3o aberto.");
    OpenFile& file = *found->second;
    switch (command) {
        case 73: {
            if (IsRecordFileName(file.Path())) {
                registry_.RecordFilesMayHaveChanged(file.Path().parent_path());
            }
            // The result is held back until the writer and the number are released, so a failed
            // close frees both before the error is thrown. ForgetWriter has to run before erase,
            // which destroys the file it reads.
            bool ok = file.Close();
            ForgetWriter(file);
            open.erase(found);
            if (!ok) throw StoreError("Falha ao concluir a grava\xE7\xE3o do arquivo.");
            return BuildIndividualFileReply(1, 0, 0);
        }
        case 74:
            return FileReply(static_cast<std::int32_t>(file.Size()), file);
        case 75:
            return FileReply(static_cast<std::int32_t>(file.Position()), file);
        case 76: {
            auto position = params.Int("SDINTEGER");
            if (position < 0) throw StoreError("Posi\xE7\xE3o inv\xE1lida.");
            file.Seek(position);
            return FileReply(1, file);
        }
        case 77: {
            auto wanted = params.Int("SDINTEGER");
            if (wanted < 0) throw StoreError("Quantidade inv\xE1lida.");
            // The piece is read straight into its reply.
            auto reply = file.ReadAfter(kIndividualFileHeaderSize,
                                        std::min<std::int64_t>(wanted, kMaxFilePiece));
            // The reply is header room plus the piece, so the difference is what was really read.
            // A request for 1000000 bytes is cut to 524288 and may yield fewer near the end of the
            // file; the header is filled in last because it needs this count.
            const auto read = static_cast<std::int32_t>(reply.size() - kIndividualFileHeaderSize);
            CompleteIndividualFileReply(reply, read, static_cast<std::int32_t>(file.Size()),
                                        static_cast<std::int32_t>(file.Position()));
            return reply;
        }
        case 78: {
            const auto end = file.Position() + static_cast<std::int64_t>(request.Data.size());
            if (end > kMaxFileSize) throw StoreError("Arquivo grande demais.");
            // Only bytes past the present end count as growth. With 100 bytes in the file, writing
            // 50 at position 80 ends at 130 and grows it by 30; writing them at 20 ends at 70 and
            // grows it by 0. Space is checked before the write and charged after it.
            const auto growth = std::max<std::int64_t>(0, end - file.Size());
            if (disk_ != nullptr) disk_->Check(session, static_cast<std::uint64_t>(growth));
            auto written = file.Write(request.Data);
            if (disk_ != nullptr) disk_->Charge(session, growth);
            return FileReply(written, file);
        }
        case 80: {
            // Measured before Truncate changes the size: a 100-byte file cut at position 60 gives
            // 40 bytes back.
            const auto cut = file.Size() - file.Position();
            file.Truncate();
            if (disk_ != nullptr && cut > 0) disk_->Charge(session, -cut);
            return FileReply(1, file);
        }
        default:
            throw StoreError("Comando n\xE3o suportado.");
    }
}

void FileCommands::ForgetWriter(const OpenFile& file) {
    if (!file.Identity().empty()) registry_.WriterClosed(file.Identity());
}

// Writers are reported while the files still exist, as erasing the session destroys them. The
// counter goes too, so a later session with the same number starts again at 1.
void FileCommands::CloseSession(int session) {
    if (auto open = files_.find(session); open != files_.end()) {
        for (const auto& [number, file] : open->second)
            ForgetWriter(*file);
    }
    files_.erase(session);
    nextNumber_.erase(session);
}

}  // namespace kovra::server
