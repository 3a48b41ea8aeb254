// Plain files on the data server: three single-shot utilities, the numbered
// file commands, and whole-file transfers in pieces. A file opened here is
// closed on the way out whatever happens, as far as the connection allows.

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <utility>

#include "dataclient/cfg_arquivos.h"
#include "dataclient/codec/commands.h"
#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/request_builders.h"
#include "dataclient/reply_checks.h"
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "foundation/event_pump.h"
#include "foundation/progress_indicator.h"

namespace kovra {
namespace {

std::string NamePrefix(int command) {
    return ErrorPrefix(*FindCommand(command));
}

std::string PathPrefix(int command, std::string_view path) {
    return ErrorPrefix(*FindCommand(command), path);
}

// Runs its action when the scope ends, also when it ends by an error.
template <typename F>
class ScopeExit {
  public:
    explicit ScopeExit(F action) : action_(std::move(action)) {}
    ~ScopeExit() { action_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

  private:
    F action_;
};

// A stream of many megabytes is written once, front to back, into fresh memory:
// on huge pages that costs a few page faults instead of one per 4 KiB, which
// take longer than the copying itself.
void AdviseHugePages(std::string& stream) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    if (stream.capacity() < 2 * kHugePage) return;
    const auto begin = reinterpret_cast<uintptr_t>(stream.data());
    const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (begin + stream.capacity()) & ~(kHugePage - 1);
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#else
    (void)stream;
#endif
}

void StartProgress(ProgressIndicator* progress, int64_t maximum) {
    if (progress == nullptr) return;
    progress->Reset();
    progress->SetMaximum(static_cast<int32_t>(maximum));
}

void Advance(ProgressIndicator* progress, int32_t by) {
    if (progress != nullptr) progress->Step(by);
}

bool CancelRequested(const ProgressIndicator* progress) {
    return progress != nullptr && progress->CancelRequested();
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

size_t TCD::DownloadPiecesInFlight() const {
    constexpr int32_t kMostPiecesInFlight = 8;
    return static_cast<size_t>(std::clamp(installation_.RequestsInFlight, 1, kMostPiecesInFlight));
}

bool TCD::RunPieces(int command, size_t inFlight,
                    const std::function<int32_t(RequestEnvelope&)>& next,
                    const std::function<bool(int32_t, const IndividualFileReply&)>& take) {
    const CommandSpec* spec = FindCommand(command);
    struct Piece {
        int32_t Number;
        int32_t Size;
        int64_t Trip;
    };
    std::deque<Piece> onTheWire;
    RequestEnvelope request;  // one for every piece, so its buffers are reused
    replyInFrame_ = true;
    ScopeExit keepReplies([this] { replyInFrame_ = false; });
    try {
        for (;;) {
            while (onTheWire.size() < inFlight) {
                const int32_t size = next(request);
                if (size <= 0) break;
                const int32_t number = ++requestCounter_;
                requestNumber_ = number;
                const int64_t trip = TripOfNextSend();
                SendNumbered(request, number);
                onTheWire.push_back({number, size, trip});
            }
            if (onTheWire.empty()) return true;
            const Piece piece = onTheWire.front();
            onTheWire.pop_front();
            requestNumber_ = piece.Number;
            BeginRequest(command);
            // The program's events get their turn at every piece, also when
            // its reply is already here.
            ProcessPendingEvents();
            WaitReply();
            NoteReplyTaken(piece.Trip);
            if (spec != nullptr && !ReplySizeAcceptable(*spec, replyData_.size())) {
                Fail(kErrUnexpectedData);
            }
            IndividualFileReply reply;
            ThrowOnLayoutError(ParseIndividualFileReply(replyData_, reply));
            if (!take(piece.Size, reply)) return false;
        }
    } catch (const EServidorDadosError& error) {
        ReportError(NamePrefix(command), error);
        throw;
    }
}

bool TCD::RunTransfer(std::string_view path, bool create,
                      const std::function<bool(const OpenedFile&)>& body) {
    if (!CanIssue()) return false;
    busy_ = transferring_ = true;
    ScopeExit endTransfer([this] { busy_ = transferring_ = false; });
    const OpenedFile opened = OwnTurn([&] { return OpenFile(path, create); });
    if (opened.Number <= 0) return false;
    ScopeExit close([&] {
        try {
            OwnTurn([&] { CloseFile(opened.Number); });
        } catch (...) {
            // Shown by the client; the error that ended the transfer goes on.
        }
    });
    return body(opened);
}

bool TCD::ReadFileToStream(std::string_view path, std::string& stream,
                           ProgressIndicator* progress) {
    stream.clear();
    return RunTransfer(path, false, [&](const OpenedFile& opened) {
        return ReadPiecesToStream(opened, stream, progress);
    });
}

bool TCD::ReadPiecesToStream(const OpenedFile& opened, std::string& stream,
                             ProgressIndicator* progress) {
    if (opened.Size <= 0) return false;
    // Filled as the pieces arrive, never zero-filled first.
    stream.reserve(static_cast<size_t>(opened.Size));
    AdviseHugePages(stream);
    StartProgress(progress, opened.Size);
    // Bytes asked for and not found missing, and the size of each piece on the
    // wire: a piece that comes short leaves its missing bytes to later pieces
    // (the server reads on from where the short piece ended).
    int64_t asked = 0;
    const bool whole = RunPieces(
        77, DownloadPiecesInFlight(),
        [&](RequestEnvelope& request) {
            if (asked >= opened.Size) return 0;
            const auto piece =
                static_cast<int32_t>(std::min<int64_t>(kFilePieceSize, opened.Size - asked));
            request = requests::AIRead(opened.Number, piece);
            asked += piece;
            return piece;
        },
        [&](int32_t piece, const IndividualFileReply& reply) {
            std::string_view bytes;
            ThrowOnLayoutError(ReadBytesOf(reply, bytes));
            if (bytes.size() > static_cast<size_t>(piece)) throw EServidorDadosError(kErrDataSize);
            stream.append(bytes);
            const auto got = static_cast<int32_t>(bytes.size());
            asked -= piece - got;
            if (got <= 0) return false;  // the file ended early
            Advance(progress, got);
            return !CancelRequested(progress);
        });
    // The file ended early, or a piece could not be asked for: what arrived is
    // kept, but it is not the file.
    return whole && stream.size() == static_cast<size_t>(opened.Size);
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
    return RunTransfer(path, true, [&](const OpenedFile& created) {
        return WritePiecesFromStream(created, stream, progress);
    });
}

bool TCD::WritePiecesFromStream(const OpenedFile& created, std::string_view stream,
                                ProgressIndicator* progress) {
    if (!OwnTurn([&] { return TruncateFile(created.Number); }) && !IsActive()) return false;
    StartProgress(progress, static_cast<int64_t>(stream.size()));
    size_t sent = 0;
    return RunPieces(
        78, 1,
        [&](RequestEnvelope& request) {
            if (sent >= stream.size()) return 0;
            const auto piece = static_cast<int32_t>(
                std::min(static_cast<size_t>(kFilePieceSize), stream.size() - sent));
            // The previous piece's buffer takes this one.
            std::string bytes = std::move(request.Data);
            bytes.assign(stream.substr(sent, static_cast<size_t>(piece)));
            request = requests::AIWrite(created.Number, {});
            request.Data = std::move(bytes);
            sent += static_cast<size_t>(piece);
            return piece;
        },
        [&](int32_t piece, const IndividualFileReply& reply) {
            if (reply.Result != piece) return false;
            Advance(progress, piece);
            return !CancelRequested(progress);
        });
}

}  // namespace kovra
