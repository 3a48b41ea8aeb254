/*
 * Checks a snapshot folder against its manifest and collects the faults as text lines.
 * VerifySnapshot stops at once if the manifest is missing, too large or malformed, since there is
 * nothing to compare with. Otherwise it goes through every entry and keeps going after a fault, so
 * one run reports them all. Tables also pass through TableFaults, and at the end the folder is
 * listed the other way round to find items the manifest does not name.
 */
#include "dataserver/backup/snapshot_verify.h"

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>

#include "dataserver/backup/file_digest.h"
#include "dataserver/backup/office_listing.h"
#include "dataserver/backup/table_integrity.h"
#include "dataserver/store/store_error.h"

namespace kovra::server {

namespace {

namespace fs = std::filesystem;

// This is 268435456 bytes. The manifest is read into memory whole, so its size is checked before
// it is opened.
constexpr std::uintmax_t kMostManifestBytes = std::uintmax_t{256} << 20;

// Opened read-only: checking a copy never writes to it.
std::vector<std::string> TableFaults(const fs::path& file) {
    sqlite3* raw = nullptr;
    const int code =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it holds the detailed
        // message. It must be closed too; closing a null handle does nothing.
        std::string text = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        sqlite3_close_v2(raw);
        return {text};
    }
    std::vector<std::string> faults;
    sqlite3_stmt* check = nullptr;
    // Reports at most 100 faults, one per row; a whole database gives the single row "ok".
    if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check(100)", -1, &check, nullptr) != SQLITE_OK) {
        faults.push_back(sqlite3_errmsg(raw));
    } else {
        int step = 0;
        while ((step = sqlite3_step(check)) == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            std::string line = text != nullptr ? text : "";
            if (line != "ok") faults.push_back(line);
        }
        // The loop also ends on an error, such as a page that cannot be read, and that must count
        // as a fault instead of a clean finish.
        if (step != SQLITE_DONE) faults.push_back(sqlite3_errmsg(raw));
    }
    sqlite3_finalize(check);
    sqlite3_close_v2(raw);
    return faults;
}

}  // namespace

std::vector<std::string> VerifySnapshot(const fs::path& snapshot, Manifest* listed) {
    std::vector<std::string> faults;
    const auto manifestFile = snapshot / kManifestFileName;
    std::error_code ec;
    const auto manifestSize = fs::file_size(manifestFile, ec);
    if (ec) return {"no manifest in " + snapshot.string() + " (not a complete snapshot)"};
    if (manifestSize > kMostManifestBytes) return {"the manifest is too large"};
    std::ifstream in(manifestFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Manifest manifest;
    std::string error;
    if (!ParseManifest(text.str(), manifest, error)) return {error};

    const auto office = snapshot / kSnapshotOfficeFolder;
    std::set<std::string> named;
    for (const auto& entry : manifest.Entries) {
        named.insert(entry.Path);
        const auto path = office / entry.Path;
        struct stat info {};
        // lstat does not follow links, so a link in place of a folder or file is reported as
        // missing even if its target has the right contents.
        const bool present = ::lstat(path.c_str(), &info) == 0;
        if (entry.What == ManifestEntry::Kind::Folder) {
            if (!present || !S_ISDIR(info.st_mode))
                faults.push_back("missing folder " + entry.Path);
            continue;
        }
        if (!present || !S_ISREG(info.st_mode)) {
            faults.push_back("missing file " + entry.Path);
            continue;
        }
        // A wrong size already proves a difference, so the file is not read and hashed for
        // nothing.
        if (static_cast<std::uint64_t>(info.st_size) != entry.Size) {
            faults.push_back(entry.Path + ": " + std::to_string(info.st_size) +
                             " bytes, the manifest says " + std::to_string(entry.Size));
            continue;
        }
        auto digest = FileSha256(path);
        if (!digest) {
            faults.push_back(entry.Path + ": cannot be read");
            continue;
        }
        // There is no continue here: a table with the wrong digest still gets SQLite's check,
        // whose lines help to tell what is damaged.
        if (*digest != entry.Sha256) {
            faults.push_back(entry.Path + ": its SHA-256 differs from the manifest's");
        }
        if (entry.What == ManifestEntry::Kind::Table) {
            for (const auto& fault : TableFaults(path))
                faults.push_back(entry.Path + ": " + fault);
        }
    }
    if (fs::is_directory(office, ec)) {
        for (const auto& item : ListOffice(office).Items) {
            // Compared as text, so the relative paths of the listing must be spelled as the
            // manifest spells them.
            if (!named.contains(item.Relative)) {
                faults.push_back(item.Relative + ": not in the manifest");
            }
        }
    } else {
        faults.push_back("no office folder in " + snapshot.string());
    }
    // Filled even when there are faults, but left untouched by the early returns above. The move
    // empties the local manifest, so it has to come after its last use.
    if (listed != nullptr) *listed = std::move(manifest);
    return faults;
}

}  // namespace kovra::server
