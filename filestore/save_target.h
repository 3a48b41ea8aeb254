#pragma once
// The save step of a download: where the bytes of a stored file go on the
// workstation. The windows ask the user with a save dialog (asking before
// overwriting, the folder must exist); FolderSaveTarget saves into a folder
// chosen beforehand; tests use filestore/testing/recording_save_target.h.
//
// Proposed names are cp1252 texts built from server data; LocalPathFromText
// is the one place where such a text becomes a local file name.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kovra {

class SaveTarget {
  public:
    virtual ~SaveTarget() = default;
    // The file to write, the proposed name offered; none when cancelled.
    virtual std::optional<std::filesystem::path> Choose(const std::string& proposedName) = 0;
    // False when the file could not be written.
    virtual bool Write(const std::filesystem::path& file, std::string_view bytes) = 0;
    // The file was saved (the windows offer to open it or show its folder).
    virtual void Saved(const std::filesystem::path& file) = 0;
};

// Saves under the proposed name in one folder. A file of that name is
// replaced only when the user says so on the message port; otherwise the
// choice is cancelled and the file kept (KeptFile tells which). A blank
// proposal, or a folder that does not exist, cancels. Writing goes to
// a temporary file beside the target, which then replaces it, so a failed
// write never leaves half a file.
class FolderSaveTarget : public SaveTarget {
  public:
    explicit FolderSaveTarget(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::optional<std::filesystem::path> Choose(const std::string& proposedName) override;
    bool Write(const std::filesystem::path& file, std::string_view bytes) override;
    void Saved(const std::filesystem::path&) override {}
    // The existing file the user chose not to replace, after a cancelled Choose.
    const std::optional<std::filesystem::path>& KeptFile() const { return kept_; }

  private:
    std::filesystem::path folder_;
    std::optional<std::filesystem::path> kept_;
};

// A cp1252 text as one local file name (UTF-8 on this platform).
std::filesystem::path LocalPathFromText(std::string_view text);
// A local path as cp1252 text for messages; characters outside cp1252 become "?".
std::string TextFromLocalPath(const std::filesystem::path& path);

}  // namespace kovra
