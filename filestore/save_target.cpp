/*
 * Turns a proposed name into a file directly inside one folder and writes the bytes there by way
 * of a temporary file. Choose must come before Write: it checks the name and the folder and asks
 * about replacing, whereas Write replaces an existing file without a question.
 */
#include "filestore/save_target.h"

#include <fstream>
#include <random>

#include "foundation/code_page.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace {

namespace fs = std::filesystem;

// Refusing dots alone covers "." and "..", which name folders. Bytes are compared unsigned, since
// accented cp1252 letters could otherwise count as negative and fall below 0x20.
bool IsOneName(const std::string& name) {
    if (IsBlank(name) || name.find_first_not_of('.') == std::string::npos) return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

bool MayReplace(const fs::path& file) {
    std::error_code error;
    if (!fs::exists(file, error)) return true;
    return AskConfirmation("Arquivo destino (" + TextFromLocalPath(file) +
                           ") j\xE1 existe.\r\rSubstituir ?");
}

}  // namespace

fs::path LocalPathFromText(std::string_view text) {
    return fs::path(Utf8Text(text, U'?'));
}

std::string TextFromLocalPath(const fs::path& path) {
    return Cp1252Text(path.string());
}

std::optional<fs::path> FolderSaveTarget::Choose(const std::string& proposedName) {
    std::error_code error;
    // Cleared first, so that KeptFile speaks only of the latest call.
    kept_.reset();
    if (!IsOneName(proposedName) || !fs::is_directory(folder_, error)) return std::nullopt;
    fs::path file = folder_ / LocalPathFromText(proposedName);
    if (!MayReplace(file)) {
        kept_ = file;
        return std::nullopt;
    }
    return file;
}

bool FolderSaveTarget::Write(const fs::path& file, std::string_view bytes) {
    std::error_code error;
    if (!fs::is_directory(file.parent_path(), error)) return false;
    std::random_device random;
    fs::path temporary = file;
    // The random number keeps two writes to one target from sharing a temporary file.
    temporary += ".part" + std::to_string(random());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show only now; a failed open is caught by
        // the same test.
        out.close();
        if (!out) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, file, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace kovra
