/*
 * Moves frames both ways over a byte connection. Going out, PackFrame passes the message between
 * the markers to PackMessage, which compresses it between new markers, and SendAll writes the
 * result. Coming in, ReadPending fills the receive buffer and TakeFrame peeks at one frame,
 * unpacks it and drops it.
 */
#include "protocol/prot_com_socket.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "protocol/frame_markers.h"

namespace kovra {

namespace {

// Nothing was accepted: give the connection a moment before the next attempt.
constexpr auto kSendRetryPause = std::chrono::milliseconds(1);

}  // namespace

tSDProtComSocket::tSDProtComSocket() = default;

long tSDProtComSocket::ReadPending(ByteConnection& connection) {
    if (!connection.IsOpen()) return 0;
    // Asked before the lock is taken, so a call with nothing pending does not wait for a thread
    // that is unpacking in TakeFrame.
    const size_t pending = connection.PendingBytes();
    if (pending == 0) return 0;
    std::lock_guard lock(receiveLock_);
    // Straight into the receive buffer; into the scratch buffer only when it cannot
    // take them (it then keeps what its limit allows).
    if (char* room = received_.AppendRoom(pending)) {
        const long read = connection.Read(room, pending);
        // Called after a failed read too, with 0: of 4096 bytes of room, a read of 1000 adds 1000
        // and an error adds none.
        received_.Appended(read > 0 ? static_cast<size_t>(read) : 0);
        return read > 0 ? read : 0;
    }
    if (readScratch_.size() < pending) readScratch_.resize(pending);
    const long read = connection.Read(readScratch_.data(), pending);
    if (read <= 0) return 0;
    received_.Append(readScratch_.data(), static_cast<size_t>(read));
    return read;
}

bool tSDProtComSocket::TakeFrame(tBlocoDados& out) {
    out.SetCountUninitialized(0);
    std::lock_guard lock(receiveLock_);
    const std::optional<std::string_view> packed = received_.PeekFrame();
    if (!packed) return false;
    {
        // packed is a view, not a copy, so the receive lock stays held until the frame is unpacked
        // and dropped.
        std::lock_guard codec(codecLock_);
        if (!UnpackMessage(*packed, out)) out.SetCountUninitialized(0);
    }
    // Dropped after a failed unpack too; otherwise the next call would peek at the same frame
    // again.
    received_.DropFrame();
    return true;
}

bool tSDProtComSocket::PackFrame(const tBlocoDados& plain, tBlocoDados& out) {
    return PackMessage(FrameMessage(plain), out);
}

bool tSDProtComSocket::PackMessage(std::string_view message, tBlocoDados& out) {
    out.SetCountUninitialized(0);
    if (message.empty()) return true;
    std::lock_guard codec(codecLock_);
    const size_t room = kFrameMarkersSize + TZipDataModule::PackBound(message.size());
    // Checked as size_t, before the cast to int32_t could narrow a large bound.
    if (room > static_cast<size_t>(tBlocoDados::kMaxStorageBytes)) return false;
    out.ResizeUninitialized(static_cast<int32_t>(room));
    // ResizeUninitialized is not asked for a result; a count other than room is how a failed
    // allocation shows.
    if (static_cast<size_t>(out.Count()) != room) {
        out.SetCountUninitialized(0);
        return false;
    }
    const size_t packed = zip_.PackTo(message, out.Data() + kFrameStartMarker.size());
    if (packed == 0) {
        out.SetCountUninitialized(0);
        return false;
    }
    std::memcpy(out.Data(), kFrameStartMarker.data(), kFrameStartMarker.size());
    std::memcpy(out.Data() + kFrameStartMarker.size() + packed, kFrameEndMarker.data(),
                kFrameEndMarker.size());
    // Cuts the worst-case size down to what was used; the end marker could be placed only once
    // packed was known.
    out.SetCountUninitialized(static_cast<int32_t>(packed + kFrameMarkersSize));
    return true;
}

bool tSDProtComSocket::UnpackFrame(const tBlocoDados& frame, tBlocoDados& out) {
    out.SetCountUninitialized(0);
    std::lock_guard codec(codecLock_);
    if (UnpackMessage(FrameMessage(frame), out)) return true;
    out.SetCountUninitialized(0);
    return false;
}

// Straight into out, between the markers.
bool tSDProtComSocket::UnpackMessage(std::string_view packed, tBlocoDados& out) {
    if (!zip_.UnpackTo(packed, out, kFrameStartMarker.size(), kFrameEndMarker.size())) {
        return false;
    }
    std::memcpy(out.Data(), kFrameStartMarker.data(), kFrameStartMarker.size());
    std::memcpy(out.Data() + out.Count() - kFrameEndMarker.size(), kFrameEndMarker.data(),
                kFrameEndMarker.size());
    return true;
}

bool tSDProtComSocket::SendAll(ByteConnection& connection, const char* bytes, int64_t count,
                               int32_t timeLimitMs) {
    // One deadline for the whole buffer, not one per Send.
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
        // Tested after a send and after the completion check: even a limit of 0 gets one attempt,
        // and a last send that finishes late still succeeds.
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
