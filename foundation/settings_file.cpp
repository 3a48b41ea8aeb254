/*
 * Loads the settings document from disk and replaces it under a lock. UpdateSettingsFile makes the
 * folders, takes an exclusive flock, loads the current content, lets the caller change it and
 * passes the serialized result to ReplaceFile, which renames a finished temporary file into place.
 * Readers take no lock, since the rename shows them either the old file or the new one. Failures
 * and exceptions come back as false.
 */
#include "foundation/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kovra {

namespace {

std::atomic<uint64_t> fileWrites{0};

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Gives up ownership, so the destructor does not close the descriptor a second time.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool MakeFolders(const std::string& folder) {
    // Starts past the leading slash: /a/b makes /a, then /a/b.
    std::size_t from = 1;
    while (from <= folder.size()) {
        std::size_t end = folder.find('/', from);
        if (end == std::string::npos) end = folder.size();
        const std::string part = folder.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        from = end + 1;
    }
    // mkdir reports EEXIST for a plain file too, so the final path is checked to be a folder.
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ReadAll(int fd, std::string& out) {
    char buffer[8192];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& bytes) {
    // The temporary file sits beside the target because rename cannot cross file systems.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FileDescriptor temporary(mkostemp(name.data(), O_CLOEXEC));
    if (temporary.get() < 0) return false;
    const bool written = WriteAll(temporary.get(), bytes) && fsync(temporary.get()) == 0;
    // close comes first in the condition so that it runs even after a failed write; rename is
    // reached only once the bytes are written and synced.
    if (close(temporary.release()) != 0 || !written || rename(name.data(), path.c_str()) != 0) {
        unlink(name.data());
        return false;
    }
    fileWrites.fetch_add(1, std::memory_order_relaxed);
    return true;
}

}  // namespace

uint64_t SettingsFileWrites() {
    return fileWrites.load(std::memory_order_relaxed);
}

bool LoadSettingsFile(const std::string& path, SettingsDocument& document) {
    try {
        FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) return false;
        std::string bytes;
        if (!ReadAll(fd.get(), bytes)) return false;
        // Assigned only after a complete read, so a failed load leaves the caller's document as it
        // was.
        document = SettingsDocument::Parse(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

bool UpdateSettingsFile(const std::string& path,
                        const std::function<void(SettingsDocument&)>& change) {
    try {
        if (path.empty() || !MakeFolders(ParentFolder(path))) return false;
        // The lock has its own file because each rename puts a new file at path, and a flock on
        // the old one would not hold back the next writer.
        const std::string lockPath = path + ".lock";
        FileDescriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (lock.get() < 0) return false;
        while (flock(lock.get(), LOCK_EX) != 0) {
            if (errno != EINTR) return false;
        }
        SettingsDocument document;
        LoadSettingsFile(path, document);
        change(document);
        return ReplaceFile(path, document.Serialize());  // the lock goes with its descriptor
    } catch (...) {
        return false;
    }
}

}  // namespace kovra
