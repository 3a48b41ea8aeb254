// The names in each folder by their case-folded spelling, so that a client
// path spelt in another case (or misspelt) does not list a large folder on
// every request. A folder's names stand while its time of change does; what
// this server creates or removes makes it forget the folder at once, so a
// change within the clock tick of a listing is not missed.
//
// Not thread-safe; the store serialises calls.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace kovra::server {

class FolderNames {
  public:
    // The entry of `folder` (a file name) whose folded cp1252 spelling is
    // `folded`; the smallest name when several fold alike.
    std::optional<std::string> Find(const std::filesystem::path& folder, const std::string& folded);
    // Something in `path` (or, for a file, in its folder) changed; the folders
    // above it are forgotten as well.
    void Forget(const std::filesystem::path& path);

    // How many times a folder was listed (tests count them).
    std::size_t Listings() const { return listings_; }

  private:
    struct Listing {
        timespec Changed{};
        std::map<std::string, std::string> Names;  // folded: smallest file name
    };
    static constexpr std::size_t kMostFolders = 4096;

    const Listing* Current(const std::filesystem::path& folder);

    std::unordered_map<std::string, Listing> folders_;
    std::size_t listings_ = 0;
};

}  // namespace kovra::server
