/*
 * Wraps one descriptor and keeps the client's position itself, passing it to pread and pwrite, so
 * the kernel's own file offset plays no part. Reads and writes advance that position, and Truncate
 * cuts at it. The written_ and created_ flags record what Close still has to flush; the destructor
 * calls Close too, but drops its result.
 */
#include "dataserver/store/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "dataserver/store/beneath_root.h"
#include "dataserver/store/store_error.h"

namespace kovra::server {

namespace {

// Call it right after the failed system call, while errno still belongs to that call.
[[noreturn]] void IoFailure(const char* doing) {
    throw StoreError(std::string("Erro de ") + doing + " no arquivo: " + std::strerror(errno));
}

}  // namespace

OpenFile::OpenFile(const std::filesystem::path& root, const std::filesystem::path& path, Mode mode)
    : path_(path) {
    const int flags = mode == Mode::Read ? O_RDONLY : O_RDWR;
    writable_ = mode != Mode::Read;
    fd_ = OpenBeneath(root, path, flags);
    // Creation is tried only when the file is missing. O_EXCL makes created_ true only if this
    // object made the file.
    if (fd_ < 0 && errno == ENOENT && mode == Mode::Create) {
        fd_ = OpenBeneath(root, path, flags | O_CREAT | O_EXCL);
        created_ = fd_ >= 0;
    }
    struct stat info {};
    // Checks the open descriptor rather than the path, so the answer concerns the very file that
    // was opened.
    if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd_);
        fd_ = -1;
        created_ = false;
    }
}

OpenFile::~OpenFile() {
    Close();
}

// The source is left with fd_ at -1, so its Close returns at once and cannot close the descriptor
// twice.
OpenFile::OpenFile(OpenFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      position_(other.position_),
      written_(other.written_),
      created_(other.created_),
      writable_(other.writable_),
      identity_(std::move(other.identity_)) {}

std::int64_t OpenFile::Size() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
    return info.st_size;
}

std::string OpenFile::Read(std::int64_t count) {
    return ReadAfter(0, count);
}

// At position 90 of a 100-byte file, room 8 and count 20 give 18 bytes: 8 zeros and the last 10 of
// the file. The position becomes 100. It moves only after the loop, so a failed read leaves it
// unchanged.
std::string OpenFile::ReadAfter(std::size_t room, std::int64_t count) {
    std::string bytes(room + static_cast<std::size_t>(count), '\0');
    const std::size_t wanted = static_cast<std::size_t>(count);
    std::size_t done = 0;
    while (done < wanted) {
        auto got = ::pread(fd_, bytes.data() + room + done, wanted - done, position_ + done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) IoFailure("leitura");
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(room + done);
    position_ += static_cast<std::int64_t>(done);
    return bytes;
}

std::int64_t OpenFile::Write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        auto put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, position_ + done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) IoFailure("grava\xE7\xE3o");
        done += static_cast<std::size_t>(put);
    }
    written_ = true;
    position_ += static_cast<std::int64_t>(done);
    return static_cast<std::int64_t>(done);
}

// A position past the end lengthens the file with zeros instead of cutting it.
void OpenFile::Truncate() {
    if (::ftruncate(fd_, position_) != 0) IoFailure("corte");
    written_ = true;
}

bool OpenFile::Close() {
    if (fd_ < 0) return true;
    bool ok = !written_ || ::fsync(fd_) == 0;
    // close stands before ok so that the descriptor is released even when fsync failed.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (created_) {
        // A new file's name must reach the disk too.
        int folder = ::open(path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        created_ = false;
    }
    return ok;
}

}  // namespace kovra::server
