/*
 * Finds the real spelling of a name in a folder by its case-folded form, from listings kept per
 * folder path. Find goes through Current, which reuses a listing while the folder's modification
 * time is unchanged and reads the folder again otherwise. Forget drops listings by path, from the
 * given one up to the root.
 */
#include "dataserver/store/folder_names.h"

#include <system_error>

#include "dataserver/store/local_names.h"

namespace kovra::server {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

const FolderNames::Listing* FolderNames::Current(const std::filesystem::path& folder) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a folder counts as no folder.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
    auto key = folder.string();
    auto found = folders_.find(key);
    if (found != folders_.end() && SameTime(found->second.Changed, info.st_mtim)) {
        return &found->second;
    }
    Listing listing;
    // This time was taken before the listing, so an entry added during the reading gives the
    // folder a newer time and the next call lists it again.
    listing.Changed = info.st_mtim;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        auto name = it->path().filename().string();
        auto cp1252 = Utf8ToCp1252(name);
        if (!cp1252) continue;
        auto& best = listing.Names[FileNameFold(*cp1252)];
        if (best.empty() || name < best) best = name;
    }
    ++listings_;
    // A listing broken off by an error is not kept, as its missing names would pass for absent
    // files.
    if (ec) return nullptr;
    // At 4096 folders all listings go at once, which bounds the memory. A pointer returned earlier
    // does not survive this.
    if (folders_.size() >= kMostFolders) folders_.clear();
    return &(folders_[key] = std::move(listing));
}

std::optional<std::string> FolderNames::Find(const std::filesystem::path& folder,
                                             const std::string& folded) {
    const Listing* listing = Current(folder);
    if (listing == nullptr) return std::nullopt;
    auto found = listing->Names.find(folded);
    if (found == listing->Names.end()) return std::nullopt;
    return found->second;
}

void FolderNames::Forget(const std::filesystem::path& path) {
    for (auto at = path; !at.empty(); at = at.parent_path()) {
        folders_.erase(at.string());
        // The root is its own parent, so the loop would not end without this test.
        if (at == at.parent_path()) break;
    }
}

}  // namespace kovra::server
