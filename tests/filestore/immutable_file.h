#pragma once
// Immutable files on the office's disk: not even the server's owner may write
// to them (also through a descriptor opened before) or delete them. Needs the
// right to set the flag and a file system that has it; false otherwise.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace kovra::testing_support {

inline bool SetImmutable(const std::filesystem::path& file, bool on) {
    const int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

}  // namespace kovra::testing_support
