// Where an office keeps what is not a client's file: the server's own folder
// under the storage root. Its name begins with a dot, and client paths with a
// component that begins with a dot are refused, so no client reaches it.
#pragma once

#include <filesystem>

namespace kovra::server {

inline std::filesystem::path ServerFolder(const std::filesystem::path& root) {
    return root / ".server";
}

inline std::filesystem::path OfficeDatabase(const std::filesystem::path& root) {
    return ServerFolder(root) / "office.sqlite";
}

}  // namespace kovra::server
