/*
 * Copies an office that may be in use into a new folder, which gets its final name once everything
 * in it is written. TakeSnapshot resolves and checks the paths, makes the ".partial" folder and
 * passes each listed item to one SnapshotWriter, whose Copy adds to the manifest and the totals as
 * it goes. Finish must follow the last Copy, since it flushes the copies and then writes the
 * manifest built from them. Failures inside the writer travel as exceptions, which TakeSnapshot
 * turns into its answer after removing the partial folder. The rename comes last, so the final
 * name never stands for unfinished work.
 */
#include "dataserver/backup/office_snapshot.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <thread>

#include "dataserver/backup/durable_files.h"
#include "dataserver/backup/file_digest.h"
#include "dataserver/backup/office_listing.h"
#include "dataserver/backup/snapshot_manifest.h"
#include "dataserver/store/store_error.h"

namespace kovra::server {

namespace {

namespace fs = std::filesystem;

constexpr mode_t kOwnerOnlyFolder = 0700;
constexpr mode_t kOwnerOnlyFile = 0600;
constexpr std::chrono::milliseconds kWritePoll{20};
// Bounds the copies of one file that keeps changing although no connection has it open for
// writing; the deadline alone would allow a great many quick retries.
constexpr int kMostCopies = 20;

std::string UtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    // The text takes 20 characters and its closing zero, as in 2026-12-18T02:30:00Z, so 32 leaves
    // room.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// What tells a file's bytes apart without reading them.
struct FileState {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};
    // Each field catches a different change: the inode a file replaced by another of the same
    // name, the size an append, and the change time a rewrite after which the modification time
    // was set back.
    bool operator==(const FileState& other) const {
        return Device == other.Device && Inode == other.Inode && Size == other.Size &&
               Modified.tv_sec == other.Modified.tv_sec &&
               Modified.tv_nsec == other.Modified.tv_nsec &&
               Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
    }
};

std::optional<FileState> StateOf(const fs::path& file) {
    struct stat info {};
    // lstat describes a link itself and not what it points to, so a file swapped for a link
    // between two calls shows up as a different state.
    if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
    return FileState{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

class SnapshotWriter {
  public:
    SnapshotWriter(const fs::path& work, OfficeAccess& access, const SnapshotOptions& options)
        : work_(work), office_(work / kSnapshotOfficeFolder), access_(access), options_(options) {}

    void Copy(const OfficeItem& item) {
        // Folders are made with a plain mkdir that needs the parent to exist, so a folder's item
        // has to come before the items it holds.
        const auto target = office_ / item.Relative;
        ManifestEntry entry;
        entry.Path = item.Relative;
        // The manifest keeps the item's own permissions, while the copy on disk is owner-only.
        // RestoreSnapshot puts the permissions back from here.
        entry.Mode = item.Mode;
        switch (item.What) {
            case OfficeItem::Kind::Folder:
                entry.What = ManifestEntry::Kind::Folder;
                if (::mkdir(target.c_str(), kOwnerOnlyFolder) != 0) {
                    throw StoreError("cannot create " + target.string() + ": " + SystemErrorText());
                }
                folders_.push_back(target);
                break;
            case OfficeItem::Kind::Table:
                entry.What = ManifestEntry::Kind::Table;
                CopyTable(item.Path, target, entry);
                break;
            case OfficeItem::Kind::File:
                entry.What = ManifestEntry::Kind::File;
                // Returning here skips the push_back below, so a file that was deleted meanwhile
                // gets no manifest entry and does not fail the snapshot.
                if (!CopyPlainFile(item.Path, target, entry)) return;
                break;
        }
        manifest_.Entries.push_back(std::move(entry));
    }

    void Finish() {
        // Every copy reaches the disk before the manifest that vouches for it.
        if (!SyncFileSystem(work_)) {
            throw StoreError("cannot flush the snapshot to disk: " + SystemErrorText());
        }
        manifest_.ServerVersion = options_.ServerVersion;
        // Stamped after the last copy, so the time marks the end of the copying and not its start.
        manifest_.Taken = UtcNow();
        const auto file = work_ / kManifestFileName;
        const auto text = FormatManifest(manifest_);
        {
            // Written through a copy, so it reaches the disk like every file.
            const auto draft = work_ / "manifest.draft";
            std::FILE* out = std::fopen(draft.c_str(), "wb");
            if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
                std::fclose(out) != 0) {
                throw StoreError("cannot write the manifest: " + SystemErrorText());
            }
            if (!CopyFileHashed(draft, file, kOwnerOnlyFile)) {
                throw StoreError("cannot write the manifest: " + SystemErrorText());
            }
            fs::remove(draft);
        }
        // The file's bytes are flushed first, then the folder that holds its name. TakeSnapshot
        // renames the folder after this returns.
        if (!SyncPath(file) || !SyncPath(work_)) {
            throw StoreError("cannot flush the manifest to disk: " + SystemErrorText());
        }
    }

    std::size_t Tables() const { return tables_; }
    std::size_t Files() const { return files_; }
    std::uint64_t Bytes() const { return bytes_; }

  private:
    void CopyTable(const fs::path& from, const fs::path& to, ManifestEntry& entry) {
        {
            auto copy = SqliteDb::Open(to);
            // The copy is a new file of a folder that is thrown away unless the
            // snapshot ends: no journal and no flush while the store is locked.
            copy.Execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
            access_.WithTable(from, [&](SqliteDb& source) {
                auto* backup = sqlite3_backup_init(copy.Raw(), "main", source.Raw(), "main");
                if (backup == nullptr)
                    SqliteFailure(copy.Raw(), sqlite3_errcode(copy.Raw()), "c\xF3pia");
                // A page count of -1 copies the whole database in one step, so success is
                // SQLITE_DONE and not SQLITE_OK. The step's code is kept and the backup finished
                // before the code is looked at, so the backup object is released on failure too.
                const int code = sqlite3_backup_step(backup, -1);
                sqlite3_backup_finish(backup);
                if (code != SQLITE_DONE) SqliteFailure(copy.Raw(), code, "c\xF3pia");
            });
            // A copy in rollback mode reads without creating any file beside it.
            copy.Execute("PRAGMA journal_mode=DELETE");
        }
        Record(to, entry);
        ++tables_;
    }

    // Hashes the copy where it lies (it was written by SQLite, not by us).
    void Record(const fs::path& copy, ManifestEntry& entry) {
        ::chmod(copy.c_str(), kOwnerOnlyFile);
        auto digest = FileSha256(copy);
        if (!digest) throw StoreError("cannot read back " + copy.string());
        entry.Sha256 = *digest;
        entry.Size = fs::file_size(copy);
        bytes_ += entry.Size;
    }

    // False when the file went away meanwhile (a client deleted it). Copied
    // first and asked about after, so a file nobody writes costs one visit to
    // the store: the copy stands when the file did not change while it was
    // copied and no connection has it open for writing.
    bool CopyPlainFile(const fs::path& from, const fs::path& to, ManifestEntry& entry) {
        // The deadline is set once for all attempts. With a WriteWait of 0 the first copy already
        // counts as late and is kept.
        const auto deadline = std::chrono::steady_clock::now() + options_.WriteWait;
        for (int attempt = 1;; ++attempt) {
            auto before = StateOf(from);
            // The state must be taken before the copy starts; taken later, a write during the
            // first part of the copy would go unseen.
            if (!before) return false;
            auto copied = CopyFileHashed(from, to, kOwnerOnlyFile);
            if (!copied) {
                // A failed copy has two meanings: if the file is gone by now it was deleted, which
                // is no error, and if it is still there the whole snapshot fails.
                if (!StateOf(from)) return false;
                throw StoreError("cannot copy " + from.string() + ": " + SystemErrorText());
            }
            auto after = StateOf(from);
            // Suppose the file has 4096 bytes before the copy and a client appends 904 meanwhile:
            // the state after says 5000, the two differ, and another round follows. The byte count
            // of the copy is compared too, so a short read does not pass. A file deleted during
            // the copy has no state after; unless the round is late, the next one finds it missing
            // and returns false.
            const bool stable = after && *after == *before &&
                                copied->Size == static_cast<std::uint64_t>(after->Size);
            const bool late =
                std::chrono::steady_clock::now() >= deadline || attempt == kMostCopies;
            // The store is asked about writers only when the copy is stable, thanks to the short
            // circuit. A late copy is kept whatever the answer, so one busy file cannot hold up
            // the snapshot for good.
            if ((stable && !access_.WriteOpen(from)) || late) {
                if (late) Say("copied while being written: " + entry.Path);
                entry.Size = copied->Size;
                entry.Sha256 = copied->Sha256;
                bytes_ += entry.Size;
                ++files_;
                return true;
            }
            // Waits for the writer to close the file instead of copying it again and again. When
            // no connection has it open the loop ends at once and the next attempt starts without
            // a pause.
            while (access_.WriteOpen(from) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(kWritePoll);
        }
    }

    void Say(const std::string& line) const {
        // Say may be empty, and calling an empty std::function throws, which would end the
        // snapshot over a message.
        if (options_.Say) options_.Say(line);
    }

    fs::path work_;
    fs::path office_;
    // The access object and the options are held by reference, so both must outlive the writer.
    // TakeSnapshot keeps the writer as a local, which ensures that.
    OfficeAccess& access_;
    const SnapshotOptions& options_;
    Manifest manifest_;
    std::vector<fs::path> folders_;
    std::size_t tables_ = 0;
    std::size_t files_ = 0;
    std::uint64_t bytes_ = 0;
};

// Whether `inner` is `outer` or lies beneath it.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    // Compares whole components and not characters: /srv/office/x lies within /srv/office, but
    // /srv/office2 does not, because "office2" differs from "office". Both paths must be resolved
    // already, since ".." and links are not followed here.
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

std::string HoldText(const OfficeAccess& access) {
    const auto held = access.LongestHold();
    if (held.count() == 0) return {};
    char text[64];
    // The count is divided by 1000 to print milliseconds, so 2500 gives "2.5 ms". A count of zero
    // has returned an empty text above, and the report then ends without this part.
    std::snprintf(text, sizeof text, "; the store was held at most %.1f ms at a time",
                  static_cast<double>(held.count()) / 1000.0);
    return text;
}

}  // namespace

fs::path PartialFolder(const fs::path& dest) {
    auto partial = dest;
    // The += joins without a slash, so /b/day1 becomes /b/day1.partial in the same parent folder,
    // where a rename can move it into place in one step.
    partial += ".partial";
    return partial;
}

std::string TakeSnapshot(const fs::path& root, const fs::path& dest, OfficeAccess& access,
                         const SnapshotOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return root.string() + " is not an office folder";
    const auto office = fs::weakly_canonical(root, ec);
    // weakly_canonical accepts a path whose last parts do not exist yet, as is normal for the
    // target, and resolves links in the rest, which IsWithin relies on.
    auto target = fs::weakly_canonical(fs::absolute(dest, ec), ec);
    // A target ending in a slash has an empty file name. Left so, /b/day1/ would give the partial
    // folder /b/day1/.partial, inside the target instead of beside it.
    if (target.filename().empty()) target = target.parent_path();
    if (ec) return "cannot resolve " + dest.string() + ": " + ec.message();
    // symlink_status does not follow links, so a link that points nowhere also counts as existing
    // and is refused.
    if (fs::exists(fs::symlink_status(target, ec))) {
        return target.string() + " exists: a snapshot is written into a new folder";
    }
    // A target inside the office would put the snapshot among the very files being listed and
    // copied.
    if (IsWithin(target, office)) {
        return target.string() + " lies inside the office folder: choose a folder outside it";
    }
    const auto work = PartialFolder(target);
    if (fs::exists(fs::symlink_status(work, ec))) {
        // Left by a snapshot that failed or was killed.
        fs::remove_all(work, ec);
        if (ec) return "cannot remove " + work.string() + ": " + ec.message();
    }
    if (!fs::is_directory(target.parent_path(), ec)) {
        return target.parent_path().string() + " is not a folder";
    }
    if (::mkdir(work.c_str(), kOwnerOnlyFolder) != 0 ||
        ::mkdir((work / kSnapshotOfficeFolder).c_str(), kOwnerOnlyFolder) != 0) {
        return "cannot create " + work.string() + ": " + SystemErrorText();
    }
    const auto started = std::chrono::steady_clock::now();
    SnapshotWriter writer(work, access, options);
    try {
        // The office is listed once before copying, so a file created after this moment is not
        // part of the snapshot, and one deleted after it is handled by CopyPlainFile.
        const auto listing = ListOffice(office);
        for (const auto& left : listing.LeftOut) {
            if (options.Say) options.Say("left out (not a folder or a plain file): " + left);
        }
        for (const auto& item : listing.Items)
            writer.Copy(item);
        writer.Finish();
    } catch (const std::exception& error) {
        // The message is owned by the exception, so clearing the folder first does not disturb it.
        fs::remove_all(work, ec);
        return error.what();
    }
    if (::rename(work.c_str(), target.c_str()) != 0) {
        auto text =
            "cannot rename " + work.string() + " to " + target.string() + ": " + SystemErrorText();
        fs::remove_all(work, ec);
        return text;
    }
    // The new name is an entry of the parent folder, so that folder is flushed as well.
    SyncPath(target.parent_path());
    if (options.Say) {
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        options.Say("snapshot " + target.string() + ": " + std::to_string(writer.Tables()) +
                    " tables, " + std::to_string(writer.Files()) + " files, " +
                    std::to_string(writer.Bytes()) + " bytes in " + std::to_string(took.count()) +
                    " ms" + HoldText(access));
    }
    return {};
}

}  // namespace kovra::server
