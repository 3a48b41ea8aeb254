#include "protocol/prot_com_socket.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "protocol/frame_markers.h"

namespace kovra {

namespace {

bool CopyInto(tBlocoDados& block, std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(tBlocoDados::kMaxStorageBytes)) return false;
    block.Resize(static_cast<int32_t>(bytes.size()));
    if (static_cast<size_t>(block.Count()) != bytes.size()) return false;
    if (!bytes.empty()) std::memcpy(block.Data(), bytes.data(), bytes.size());
    return true;
}

// Nothing was accepted: give the connection a moment before the next attempt.
constexpr auto kSendRetryPause = std::chrono::milliseconds(1);

}  // namespace

tSDProtComSocket::tSDProtComSocket() = default;

long tSDProtComSocket::ReadPending(ByteConnection& connection) {
    if (!connection.IsOpen()) return 0;
    const size_t pending = connection.PendingBytes();
    if (pending == 0) return 0;
    std::lock_guard lock(receiveLock_);
    if (readScratch_.size() < pending) readScratch_.resize(pending);
    const long read = connection.Read(readScratch_.data(), pending);
    if (read <= 0) return 0;
    received_.Append(readScratch_.data(), static_cast<size_t>(read));
    return read;
}

bool tSDProtComSocket::TakeFrame(tBlocoDados& out) {
    out.Resize(0);
    std::lock_guard lock(receiveLock_);
    const std::optional<std::string_view> packed = received_.PeekFrame();
    if (!packed) return false;
    {
        std::lock_guard codec(codecLock_);
        if (!UnpackMessage(*packed, out)) out.Resize(0);
    }
    received_.DropFrame();
    return true;
}

bool tSDProtComSocket::PackFrame(const tBlocoDados& plain, tBlocoDados& out) {
    out.Resize(0);
    const std::string_view message = FrameMessage(plain);
    if (message.empty()) return true;
    std::lock_guard codec(codecLock_);
    if (!CopyInto(zip_.Plain(), message) || !zip_.Pack()) return false;
    const tBlocoDados& packed = zip_.Packed();
    LayOutPlainFrame({packed.Data(), static_cast<size_t>(packed.Count())}, out);
    if (static_cast<size_t>(out.Count()) != packed.Count() + kFrameMarkersSize) {
        out.Resize(0);
        return false;
    }
    return true;
}

bool tSDProtComSocket::UnpackFrame(const tBlocoDados& frame, tBlocoDados& out) {
    out.Resize(0);
    std::lock_guard codec(codecLock_);
    if (UnpackMessage(FrameMessage(frame), out)) return true;
    out.Resize(0);
    return false;
}

bool tSDProtComSocket::UnpackMessage(std::string_view packed, tBlocoDados& out) {
    if (!CopyInto(zip_.Packed(), packed) || !zip_.Unpack()) return false;
    const tBlocoDados& plain = zip_.Plain();
    LayOutPlainFrame({plain.Data(), static_cast<size_t>(plain.Count())}, out);
    return static_cast<size_t>(out.Count()) == plain.Count() + kFrameMarkersSize;
}

bool tSDProtComSocket::SendAll(ByteConnection& connection, const char* bytes, int64_t count,
                               int32_t timeLimitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    int64_t sent = 0;
    while (sent < count) {
        if (!connection.IsOpen()) return false;
        long accepted = -1;
        try {
            accepted = connection.Send(bytes + sent, static_cast<size_t>(count - sent));
        } catch (...) {
            return false;
        }
        if (accepted < 0) return false;
        sent += accepted;
        if (sent >= count) break;
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (accepted == 0) std::this_thread::sleep_for(kSendRetryPause);
    }
    return true;
}

size_t tSDProtComSocket::HeldBytes() {
    std::lock_guard lock(receiveLock_);
    return received_.HeldBytes();
}

void tSDProtComSocket::SetReceiveLimit(size_t limit) {
    std::lock_guard lock(receiveLock_);
    received_.SetLimit(limit);
}

void tSDProtComSocket::SetUnpackLimit(size_t limit) {
    std::lock_guard codec(codecLock_);
    zip_.SetUnpackLimit(limit);
}

}  // namespace kovra
