/*
 * Copies files through raw descriptors while hashing them, and flushes files, folders or a whole
 * file system to disk. A copy may still sit in the system's cache when CopyFileHashed returns, so
 * a caller that needs it to survive a crash must flush afterwards. Failed system calls come back
 * as an empty result or false.
 */
#include "dataserver/backup/durable_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "dataserver/backup/file_digest.h"
#include "dataserver/store/descriptor.h"

namespace kovra::server {

namespace {

// A write may take fewer bytes than offered, so the rest is offered again: if 600 of 1000 are
// taken, the next call starts at byte 600 with 400 left.
bool WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        auto written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::optional<CopiedFile> CopyFileHashed(const std::filesystem::path& from,
                                         const std::filesystem::path& to, mode_t mode) {
    // O_NOFOLLOW makes a link at the final name fail instead of copying its target; O_NONBLOCK
    // keeps the open from hanging on a pipe.
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (in.Get() < 0) return std::nullopt;
    Descriptor out(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode & 07777));
    // open applies the umask and leaves an existing file's mode alone, so fchmod sets the exact
    // bits.
    if (out.Get() < 0 || ::fchmod(out.Get(), mode & 07777) != 0) return std::nullopt;
    CopiedFile copied;
    Sha256 digest;
    std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
        auto got = ::read(in.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        digest.Add({buffer.data(), static_cast<std::size_t>(got)});
        if (!WriteAll(out.Get(), buffer.data(), static_cast<std::size_t>(got))) return std::nullopt;
        copied.Size += static_cast<std::uint64_t>(got);
    }
    // Closed explicitly because some write errors are reported only at close, and such a copy must
    // not count as done.
    if (!out.Close()) return std::nullopt;
    copied.Sha256 = digest.Hex();
    return copied;
}

bool SyncPath(const std::filesystem::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd.Get() >= 0 && ::fsync(fd.Get()) == 0;
}

bool SyncFileSystem(const std::filesystem::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd.Get() >= 0 && ::syncfs(fd.Get()) == 0;
}

// Reads errno as it stands, so call it before another library call can change it.
std::string SystemErrorText() {
    return std::strerror(errno);
}

}  // namespace kovra::server
