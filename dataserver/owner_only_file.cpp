/*
 * Replaces a file's content with the given text under owner-only permissions and syncs it, with
 * `ok` carrying a failure through the later steps.
 */
#include "dataserver/owner_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kovra::server {

std::string WriteOwnerOnlyFile(const std::filesystem::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot write " + path.string() + ": " + std::strerror(errno);
    // An existing file keeps its old mode through O_CREAT; a secret must not stay readable.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        // write may take fewer bytes than asked, so each round continues from `written`; zero
        // bytes count as failure.
        const auto n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<std::size_t>(n);
    }
    // The call stands before `&& ok` so that it runs even after a failure, as close does below.
    ok = ::fsync(fd) == 0 && ok;
    const int savedErrno = errno;
    ok = ::close(fd) == 0 && ok;
    return ok ? std::string() : "cannot write " + path.string() + ": " + std::strerror(savedErrno);
}

}  // namespace kovra::server
