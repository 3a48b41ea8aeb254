// The disk an office may take: a floor of free space left on the office's
// file system, a quota of bytes for the whole office and one for what each
// session writes. A write that would go past any of them is refused before
// anything is written, with an error the user can read, so no change is left
// half made. The office's bytes are counted once when the server starts and
// then follow what the server writes and deletes; a table's records count
// by their keys and data.
//
// Not thread-safe; the store serialises calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>

namespace kovra::server {

struct DiskLimits {
    std::uint64_t FreeSpaceFloor = 0;  // bytes left free on the file system
    std::uint64_t OfficeQuota = 0;     // 0: none
    std::uint64_t SessionQuota = 0;    // 0: none
};

class DiskGuard {
  public:
    DiskGuard(std::filesystem::path root, DiskLimits limits);

    // Raises StoreError when `bytes` more would pass the floor or a quota.
    void Check(int session, std::uint64_t bytes) const;
    // After the write: `bytes` more (or, negative, fewer) are in use.
    void Charge(int session, std::int64_t bytes);
    void CloseSession(int session) { sessions_.erase(session); }

    std::uint64_t OfficeBytes() const { return officeBytes_; }

  private:
    std::filesystem::path root_;
    DiskLimits limits_;
    std::uint64_t officeBytes_ = 0;
    std::map<int, std::uint64_t> sessions_;
};

}  // namespace kovra::server
