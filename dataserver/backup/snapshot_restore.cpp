/*
 * Rebuilds an office folder from a snapshot. RestoreSnapshot first has VerifySnapshot check
 * everything and hand over the manifest, then walks the entries in their order, making folders and
 * copying files. Each copy's digest is compared with the manifest again, since the snapshot could
 * change between the check and the copy. Folder permissions are set after all files are in place,
 * and the flush comes last, before success is reported.
 */
#include "dataserver/backup/snapshot_restore.h"

#include <sys/stat.h>

#include "dataserver/backup/durable_files.h"
#include "dataserver/backup/snapshot_verify.h"

namespace kovra::server {

namespace fs = std::filesystem;

std::string RestoreSnapshot(const fs::path& snapshot, const fs::path& dir,
                            const std::function<void(const std::string&)>& say) {
    std::error_code ec;
    // Asked without following links, so a link in place of the folder is refused even if it points
    // to an empty folder.
    if (fs::exists(fs::symlink_status(dir, ec))) {
        if (!fs::is_directory(fs::symlink_status(dir, ec))) {
            return dir.string() + " is not a folder";
        }
        if (!fs::is_empty(dir, ec)) {
            return dir.string() + " is not empty: restore into an empty folder";
        }
    }
    Manifest manifest;
    // Runs before anything is created, so a snapshot with faults leaves the destination as it was.
    auto faults = VerifySnapshot(snapshot, &manifest);
    if (!faults.empty()) {
        std::string text = snapshot.string() + " does not verify; nothing was restored:";
        for (const auto& fault : faults)
            text += "\n  " + fault;
        return text;
    }
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
    ::chmod(dir.c_str(), 0700);
    const auto office = snapshot / kSnapshotOfficeFolder;
    std::vector<const ManifestEntry*> folders;
    std::uint64_t bytes = 0;
    for (const auto& entry : manifest.Entries) {
        const auto target = dir / entry.Path;
        if (entry.What == ManifestEntry::Kind::Folder) {
            // Made writable for the owner whatever the manifest says, because files are still to
            // be copied into it. Parents must come before their contents in the manifest, as mkdir
            // makes one level.
            if (::mkdir(target.c_str(), 0700) != 0) {
                return "cannot create " + target.string() + ": " + SystemErrorText();
            }
            // Points into manifest.Entries, which must not grow or be moved while these pointers
            // are in use.
            folders.push_back(&entry);
            continue;
        }
        auto copied = CopyFileHashed(office / entry.Path, target, entry.Mode);
        if (!copied) return "cannot restore " + target.string() + ": " + SystemErrorText();
        if (copied->Sha256 != entry.Sha256) {
            return "the snapshot changed while it was restored: " + entry.Path;
        }
        bytes += copied->Size;
        if (entry.What == ManifestEntry::Kind::Table) {
            // SQLite looks for a table's write-ahead log under the table's full name plus "-wal".
            // Copying from /dev/null makes it empty, with the table's own permissions.
            auto log = target;
            log += "-wal";
            if (!CopyFileHashed("/dev/null", log, entry.Mode)) {
                return "cannot create " + log.string() + ": " + SystemErrorText();
            }
        }
    }
    // Folders get their own permissions last, deepest first.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        // The owner's bits are added to the recorded mode, so 0555 becomes 0755 and the owner can
        // still create files in the folder.
        const auto target = dir / (*it)->Path;
        ::chmod(target.c_str(), (*it)->Mode | S_IRWXU);
    }
    if (!SyncFileSystem(dir)) return "cannot flush " + dir.string() + ": " + SystemErrorText();
    if (say) {
        say("restored " + std::to_string(manifest.Entries.size()) + " entries (" +
            std::to_string(bytes) + " bytes) of the snapshot taken " + manifest.Taken + " into " +
            dir.string());
    }
    return {};
}

}  // namespace kovra::server
