/*
 * Puts downloaded bytes into a folder and reports the outcome. SaveDownload checks the folder,
 * lets the target choose the file, writes it and reports it; a step that fails shows its message
 * and ends the sequence with an exit code. RememberingSaveTarget cleans the proposed name before
 * the base class's Choose sees it.
 */
#include "cli/saving.h"

#include "cli/local_files.h"
#include "cli/terminal_text.h"
#include "foundation/message_port.h"

namespace kovra::cli {

std::optional<std::filesystem::path> RememberingSaveTarget::Choose(
    const std::string& proposedName) {
    return FolderSaveTarget::Choose(LocalFileName(proposedName, fallback_));
}

bool ReportKept(const FolderSaveTarget& target) {
    if (!target.KeptFile()) return false;
    // The literal is split because a hex escape takes every hex digit after it, and the "d" of
    // "do" would be read as part of \xED.
    ShowError("Arquivo destino (" + TextFromLocalPath(*target.KeptFile()) +
              ") n\xE3o substitu\xED"
              "do.");
    return true;
}

bool CheckFolder(const std::string& folder) {
    std::error_code error;
    // With the error_code a missing path gives false instead of an exception.
    if (std::filesystem::is_directory(folder, error)) return true;
    ShowError("kovra-cli: " + WireText(folder) + " is not a folder.");
    return false;
}

ExitCode SaveDownload(CommandContext& context, const std::string& folder, const std::string& name,
                      std::string_view bytes) {
    if (!CheckFolder(folder)) return kExitUsage;
    RememberingSaveTarget target(std::filesystem::path(folder), name);
    const auto file = target.Choose(name);
    // Asked before the test for a missing file, so that keeping an existing file ends as a
    // refusal, code 1, and not as a write error.
    if (ReportKept(target)) return kExitRefused;
    if (!file || !target.Write(*file, bytes)) {
        // The folder is UTF-8 as typed and the name is cp1252 already, so only the folder is
        // converted before the two are joined.
        const std::string shown = file ? TextFromLocalPath(*file) : WireText(folder) + "/" + name;
        ShowError("Erro gravando arquivo destino (" + shown + ").");
        return context.Work.FailureCode();
    }
    ReportSaved(context, *file, bytes.size());
    return kExitDone;
}

void ReportSaved(CommandContext& context, const std::filesystem::path& file, std::size_t size) {
    const std::string path = TextFromLocalPath(file);
    context.Out.Line(path + " (" + std::to_string(size) + " bytes)");
    context.Out.Writer()
        .BeginObject()
        .Field("file", path)
        .Field("size", static_cast<int64_t>(size))
        .EndObject();
}

}  // namespace kovra::cli
