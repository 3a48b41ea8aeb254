/*
 * Ties a scratch folder to the life of one object: the constructor draws a random name and creates
 * the folder, tests build their paths from Path, and the destructor deletes the tree.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with its content.

#include <filesystem>
#include <random>
#include <string>

namespace kovra::testing_support {

class TempFolder {
  public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("kovra-dataclient-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code does not throw for a failed removal; an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // With two copies, the first one destroyed would delete the folder under the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace kovra::testing_support
