#pragma once

// A fresh settings folder for a test: KOVRA_CONFIG_DIR points at a new folder
// under the temporary folder while the object lives (the per-user settings
// store, tObjRegistro, then keeps its file there); the folder is removed and
// the variable put back at the end.

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace kovra {

class TempSettingsFolder {
  public:
    TempSettingsFolder() {
        static std::atomic<int> serial{0};
        folder_ = std::filesystem::temp_directory_path() /
                  ("kovra-settings-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(folder_);
        if (const char* old = std::getenv("KOVRA_CONFIG_DIR")) old_ = old;
        setenv("KOVRA_CONFIG_DIR", folder_.c_str(), 1);
    }
    ~TempSettingsFolder() {
        if (old_) {
            setenv("KOVRA_CONFIG_DIR", old_->c_str(), 1);
        } else {
            unsetenv("KOVRA_CONFIG_DIR");
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TempSettingsFolder(const TempSettingsFolder&) = delete;
    TempSettingsFolder& operator=(const TempSettingsFolder&) = delete;

    std::filesystem::path File() const { return folder_ / "registry.ini"; }
    std::string FileText() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteFile(const std::string& text) const {
        std::filesystem::create_directories(folder_);
        std::ofstream(File(), std::ios::binary) << text;
    }

  private:
    std::filesystem::path folder_;
    std::optional<std::string> old_;
};

}  // namespace kovra
