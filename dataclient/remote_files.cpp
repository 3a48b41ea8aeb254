// Plain files on the data server: three single-shot utilities, the numbered
// file commands, and whole-file transfers in pieces. A file opened here is
// closed on the way out whatever happens, as far as the connection allows.

#include <algorithm>
#include <cstring>

#include "dataclient/cfg_arquivos.h"
#include "dataclient/codec/commands.h"
#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/request_builders.h"
#include "dataclient/reply_checks.h"
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "foundation/progress_indicator.h"

namespace kovra {
namespace {

std::string NamePrefix(int command) {
    return ErrorPrefix(*FindCommand(command));
}

std::string PathPrefix(int command, std::string_view path) {
    return ErrorPrefix(*FindCommand(command), path);
}

// Closes an opened file when the transfer ends, also when it ends by an error.
class FileCloser {
  public:
    FileCloser(TCD& client, int32_t file) : client_(client), file_(file) {}
    ~FileCloser() {
        if (file_ <= 0) return;
        try {
            client_.CloseFile(file_);
        } catch (...) {
            // Shown by the client; the error that ended the transfer goes on.
        }
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

  private:
    TCD& client_;
    int32_t file_;
};

void StartProgress(ProgressIndicator* progress, int64_t maximum) {
    if (progress == nullptr) return;
    progress->Reset();
    progress->SetMaximum(static_cast<int32_t>(maximum));
}

void Advance(ProgressIndicator* progress, int32_t by) {
    if (progress != nullptr) progress->Step(by);
}

}  // namespace

bool TCD::CreateFolder(std::string_view path) {
    bool done = false;
    Issue(requests::CriaDir(path), PathPrefix(39, path),
          [&](std::string_view data) { done = data[0] != 0; });
    return done;
}

bool TCD::DeleteServerFile(std::string_view path) {
    bool done = false;
    Issue(requests::FileDelete(path), PathPrefix(55, path),
          [&](std::string_view data) { done = data[0] != 0; });
    return done;
}

bool TCD::ServerFileExists(std::string_view path) {
    bool exists = false;
    Issue(requests::FileExists(path), PathPrefix(56, path),
          [&](std::string_view data) { exists = data[0] != 0; });
    return exists;
}

TCD::OpenedFile TCD::OpenFile(std::string_view path, bool create) {
    OpenedFile opened;
    const int command = create ? 72 : 69;
    const RequestEnvelope request =
        create ? requests::AICreateSingle(path) : requests::AIOpen(path);
    Issue(request, NamePrefix(command), [&](std::string_view data) {
        IndividualFileReply reply;
        ThrowOnLayoutError(ParseIndividualFileReply(data, reply));
        opened.Number = reply.Result;
        opened.Size = reply.FileSize;
    });
    return opened;
}

bool TCD::CloseFile(int32_t file) {
    bool closed = false;
    Issue(requests::AIClose(file), NamePrefix(73), [&](std::string_view data) {
        IndividualFileReply reply;
        ThrowOnLayoutError(ParseIndividualFileReply(data, reply));
        closed = reply.Result != 0;
    });
    return closed;
}

bool TCD::TruncateFile(int32_t file) {
    bool cut = false;
    Issue(requests::AITruncate(file), NamePrefix(80), [&](std::string_view data) {
        IndividualFileReply reply;
        ThrowOnLayoutError(ParseIndividualFileReply(data, reply));
        cut = reply.Result != 0;
    });
    return cut;
}

int32_t TCD::ReadFile(int32_t file, int32_t count, char* destination) {
    if (count <= 0) return 0;
    int32_t got = 0;
    Issue(requests::AIRead(file, count), NamePrefix(77), [&](std::string_view data) {
        IndividualFileReply reply;
        ThrowOnLayoutError(ParseIndividualFileReply(data, reply));
        std::string_view bytes;
        ThrowOnLayoutError(ReadBytesOf(reply, bytes));
        // Never more than asked for: the destination has room for count bytes only.
        if (bytes.size() > static_cast<size_t>(count)) throw EServidorDadosError(kErrDataSize);
        std::memcpy(destination, bytes.data(), bytes.size());
        got = static_cast<int32_t>(bytes.size());
    });
    return got;
}

int32_t TCD::WriteFile(int32_t file, int32_t count, const char* source) {
    if (count < 0) return 0;
    int32_t written = 0;
    const std::string_view bytes(source, static_cast<size_t>(count));
    Issue(requests::AIWrite(file, bytes), NamePrefix(78), [&](std::string_view data) {
        IndividualFileReply reply;
        ThrowOnLayoutError(ParseIndividualFileReply(data, reply));
        written = reply.Result;
    });
    return written;
}

bool TCD::ReadFileToStream(std::string_view path, std::string& stream,
                           ProgressIndicator* progress) {
    stream.clear();
    const OpenedFile opened = OpenFile(path, false);
    if (opened.Number <= 0) return false;
    FileCloser closer(*this, opened.Number);
    if (opened.Size <= 0) return false;
    stream.assign(static_cast<size_t>(opened.Size), '\0');
    StartProgress(progress, opened.Size);
    int32_t offset = 0;
    while (offset < opened.Size) {
        const int32_t piece = std::min(kFilePieceSize, opened.Size - offset);
        const int32_t got = ReadFile(opened.Number, piece, stream.data() + offset);
        if (got <= 0) break;
        offset += got;
        Advance(progress, got);
    }
    if (offset < opened.Size) {
        // The file ended early, or a piece could not be asked for: what arrived
        // is kept, but it is not the file.
        stream.resize(static_cast<size_t>(offset));
        return false;
    }
    return true;
}

bool TCD::ReadTextFile(std::string_view path, std::vector<std::string>& lines,
                       ProgressIndicator* progress) {
    lines.clear();
    std::string bytes;
    if (!ReadFileToStream(path, bytes, progress)) return false;
    const size_t zero = bytes.find('\0');
    lines = SplitTextLines(std::string_view(bytes).substr(0, zero));
    return true;
}

bool TCD::WriteStreamToFile(std::string_view path, std::string_view stream,
                            ProgressIndicator* progress) {
    const OpenedFile created = OpenFile(path, true);
    if (created.Number <= 0) return false;
    FileCloser closer(*this, created.Number);
    if (!TruncateFile(created.Number) && !IsActive()) return false;
    StartProgress(progress, static_cast<int64_t>(stream.size()));
    size_t offset = 0;
    while (offset < stream.size()) {
        const auto piece = static_cast<int32_t>(
            std::min(static_cast<size_t>(kFilePieceSize), stream.size() - offset));
        const int32_t written = WriteFile(created.Number, piece, stream.data() + offset);
        if (written != piece) return false;
        offset += static_cast<size_t>(piece);
        Advance(progress, piece);
    }
    return true;
}

}  // namespace kovra
