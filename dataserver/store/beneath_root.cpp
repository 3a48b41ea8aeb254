/*
 * Turns an absolute path into one relative to the root by text alone, then lets the kernel resolve
 * that relative path from a descriptor of the root. Working from descriptors means a folder
 * swapped for a link between two steps is noticed at the open itself. OpenBeneath uses openat2 and
 * falls back to WalkOpen, while MakeFoldersBeneath walks and creates one component at a time. The
 * identity helpers at the end work on plain paths and do not check the root.
 */
#include "dataserver/store/beneath_root.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dataserver/store/descriptor.h"

namespace kovra::server {

namespace {

// The path below the root, or nothing when it does not lie below it.
std::optional<std::filesystem::path> Below(const std::filesystem::path& root,
                                           const std::filesystem::path& path) {
    // Purely textual, the disk is not asked. Under /srv/office, the path /srv/office/a/../b gives
    // "b", the root itself gives ".", and /srv/other gives "../other", which is refused for its
    // leading "..".
    auto relative = path.lexically_normal().lexically_relative(root.lexically_normal());
    if (relative.empty() || relative == ".") return std::filesystem::path(".");
    if (*relative.begin() == ".." || relative.is_absolute()) return std::nullopt;
    return relative;
}

int OpenRoot(const std::filesystem::path& root) {
    // O_PATH gives a descriptor that serves as a starting point for other opens but cannot read
    // the folder. The root itself may be a link, since O_NOFOLLOW is left out here.
    return ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Where openat2 is missing: one component at a time from the root's
// descriptor, none of them followed when it is a link.
int WalkOpen(int rootFd, const std::filesystem::path& relative, int flags, mode_t mode) {
    std::vector<std::filesystem::path> parts(relative.begin(), relative.end());
    // A duplicate, because folder closes what it holds at each step and the caller still owns
    // rootFd.
    Descriptor folder(::dup(rootFd));
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        Descriptor next(::openat(folder.Get(), parts[i].c_str(),
                                 O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.Get() < 0) return -1;
        folder.Reset(next.Release());
    }
    // The caller's flags apply to the last component alone; those before it were opened merely as
    // places to continue from.
    return ::openat(folder.Get(), parts.back().c_str(), flags | O_NOFOLLOW, mode);
}

}  // namespace

int OpenBeneath(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                mode_t mode) {
    auto relative = Below(root, path);
    if (!relative) {
        // The same error openat2 reports for a path that escapes, so callers see one errno for
        // both.
        errno = EXDEV;
        return -1;
    }
    Descriptor rootFd(OpenRoot(root));
    if (rootFd.Get() < 0) return -1;
    // O_NONBLOCK lets the open of a FIFO return, so that the kind test below gets the chance to
    // refuse it.
    flags |= O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    // openat2 rejects a mode that is not zero when nothing is to be created, unlike open, which
    // ignores it.
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    int fd =
        static_cast<int>(::syscall(SYS_openat2, rootFd.Get(), relative->c_str(), &how, sizeof how));
    // ENOSYS means the kernel lacks the call. Other errors are final, or a refused link would get
    // a second try by another way.
    if (fd < 0 && errno == ENOSYS) fd = WalkOpen(rootFd.Get(), *relative, flags, mode);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        ::close(fd);
        // Set after the close, which could overwrite errno.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool MakeFoldersBeneath(const std::filesystem::path& root, const std::filesystem::path& folder) {
    auto relative = Below(root, folder);
    if (!relative) return false;
    Descriptor current(OpenRoot(root));
    if (current.Get() < 0) return false;
    for (const auto& part : *relative) {
        if (part == ".") continue;
        const int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(current.Get(), part.c_str(), flags);
        if (next < 0 && errno == ENOENT) {
            // EEXIST is accepted because another process may have made the folder since the failed
            // open. The open that follows still refuses a link or a plain file in that place.
            if (::mkdirat(current.Get(), part.c_str(), 0755) != 0 && errno != EEXIST) return false;
            next = ::openat(current.Get(), part.c_str(), flags);
        }
        if (next < 0) return false;
        // Closes the parent and steps into the child, so each component is looked up in the folder
        // just opened. Folders made before a later failure are left in place.
        current.Reset(next);
    }
    return true;
}

std::optional<struct stat> StatNoFollow(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return info;
}

std::string FileIdentityOf(const struct stat& info) {
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// A folder, a link or a device gives nothing, just like an absent file.
std::optional<std::string> FileIdentityAt(const std::filesystem::path& path) {
    auto info = StatNoFollow(path);
    if (!info || !S_ISREG(info->st_mode)) return std::nullopt;
    return FileIdentityOf(*info);
}

}  // namespace kovra::server
