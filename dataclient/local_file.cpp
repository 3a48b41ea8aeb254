/*
 * Replaces a small file in one step: the text goes into a sibling with .tmp added to its name, and
 * a rename puts it in place once the stream has closed.
 */
#include "dataclient/local_file.h"

#include <fstream>
#include <system_error>

namespace kovra {

bool WriteWholeFile(const std::filesystem::path& path, std::string_view content) {
    std::error_code error;
    // The result is not checked here: when the folder is missing, opening the temporary file fails
    // and answers false.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        file.flush();
        if (!file) {
            file.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

}  // namespace kovra
