// One file opened by a client under a file number: a descriptor with the
// client's position. Writes go straight to the file (they survive a killed
// server); Close makes them durable (fsync) before it answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kovra::server {

class OpenFile {
  public:
    enum class Mode { Read, ReadWrite, Create };
    // Nothing is opened when the file is missing (Read, ReadWrite), cannot be
    // created, is reached through a link or is not a regular file; IsOpen
    // tells. `path` lies under `root` and is opened beneath it.
    OpenFile(const std::filesystem::path& root, const std::filesystem::path& path, Mode mode);
    bool Created() const { return created_; }
    bool Writable() const { return writable_; }
    // The identity of the file (device and inode) while it is held for writing.
    const std::string& Identity() const { return identity_; }
    void SetIdentity(std::string identity) { identity_ = std::move(identity); }
    ~OpenFile();
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&&) = delete;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    const std::filesystem::path& Path() const { return path_; }
    std::int64_t Size() const;
    std::int64_t Position() const { return position_; }
    void Seek(std::int64_t position) { position_ = position; }

    // Raise StoreError on an I/O failure.
    std::string Read(std::int64_t count);
    // Reads up to count bytes after `room` zero bytes left for the caller's
    // header, so a piece goes into its reply without another copy.
    std::string ReadAfter(std::size_t room, std::int64_t count);
    std::int64_t Write(std::string_view bytes);
    void Truncate();
    // Makes the written bytes durable and closes; false when that failed.
    bool Close();

  private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::int64_t position_ = 0;
    bool written_ = false;
    bool created_ = false;
    bool writable_ = false;
    std::string identity_;
};

}  // namespace kovra::server
