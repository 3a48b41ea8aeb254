/*
 * Weighs a planned write against up to three limits, each switched off by 0, and keeps the byte
 * counts that two of them use. Check changes and reserves nothing, so Charge must follow each
 * write or deletion for the next Check to see it.
 */
#include "dataserver/store/disk_guard.h"

#include <sys/statvfs.h>

#include <system_error>

#include "dataserver/store/store_error.h"

namespace kovra::server {

namespace {

// The type is read without following links, so a symbolic link adds nothing to the total.
std::uint64_t BytesUnder(const std::filesystem::path& root) {
    std::uint64_t total = 0;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code sizeError;
        if (it->symlink_status(sizeError).type() == std::filesystem::file_type::regular) {
            auto size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

[[noreturn]] void Refuse(const char* why) {
    throw StoreError(std::string("Grava\xE7\xE3o recusada: ") + why + ".");
}

}  // namespace

DiskGuard::DiskGuard(std::filesystem::path root, DiskLimits limits)
    : root_(std::move(root)), limits_(limits) {
    if (limits_.OfficeQuota > 0) officeBytes_ = BytesUnder(root_);
}

void DiskGuard::Check(int session, std::uint64_t bytes) const {
    if (limits_.FreeSpaceFloor > 0) {
        struct statvfs info {};
        if (::statvfs(root_.c_str(), &info) == 0) {
            const std::uint64_t free = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
            // The first test keeps the unsigned subtraction from wrapping. With 100 free and a
            // floor of 80, a write of 30 is refused because only 20 remain.
            if (free < limits_.FreeSpaceFloor || free - limits_.FreeSpaceFloor < bytes) {
                Refuse("espa\xE7o em disco insuficiente no servidor de dados");
            }
        }
    }
    if (limits_.OfficeQuota > 0 && officeBytes_ + bytes > limits_.OfficeQuota) {
        Refuse("cota de disco do escrit\xF3rio esgotada");
    }
    if (limits_.SessionQuota > 0) {
        auto used = sessions_.find(session);
        const std::uint64_t held = used == sessions_.end() ? 0 : used->second;
        if (held + bytes > limits_.SessionQuota) Refuse("cota de disco desta conex\xE3o esgotada");
    }
}

// A negative amount lowers the office's count alone; the session's total stays, since it measures
// what was written.
void DiskGuard::Charge(int session, std::int64_t bytes) {
    if (bytes >= 0) {
        officeBytes_ += static_cast<std::uint64_t>(bytes);
        if (limits_.SessionQuota > 0) sessions_[session] += static_cast<std::uint64_t>(bytes);
        return;
    }
    const auto fewer = static_cast<std::uint64_t>(-bytes);
    // Taking off at most what is counted stops at 0 instead of wrapping.
    officeBytes_ -= std::min(officeBytes_, fewer);
}

}  // namespace kovra::server
