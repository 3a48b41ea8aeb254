#pragma once
// Saving a downloaded file into the folder given on the command line, under
// a name made from server data, and telling where it went.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "filestore/save_target.h"

namespace kovra::cli {

// Saves into one folder under the proposed name made safe (LocalFileName),
// or the fallback name when nothing of it is usable, and remembers the file.
class RememberingSaveTarget : public FolderSaveTarget {
  public:
    RememberingSaveTarget(std::filesystem::path folder, std::string fallback)
        : FolderSaveTarget(std::move(folder)), fallback_(std::move(fallback)) {}
    std::optional<std::filesystem::path> Choose(const std::string& proposedName) override;
    void Saved(const std::filesystem::path& file) override { saved_ = file; }
    const std::optional<std::filesystem::path>& SavedFile() const { return saved_; }

  private:
    std::string fallback_;
    std::optional<std::filesystem::path> saved_;
};

// After a save that did not happen: when the user kept an existing file,
// says so and answers true.
bool ReportKept(const FolderSaveTarget& target);

// folder: as typed (a local path). False after saying that it is no folder.
bool CheckFolder(const std::string& folder);

// Writes bytes as folder/name (name cp1252, one file name) and reports it.
ExitCode SaveDownload(CommandContext& context, const std::string& folder, const std::string& name,
                      std::string_view bytes);

// The saved file on the output.
void ReportSaved(CommandContext& context, const std::filesystem::path& file, std::size_t size);

}  // namespace kovra::cli
