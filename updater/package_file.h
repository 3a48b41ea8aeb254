#pragma once

// The downloaded package on the workstation: written under a name of our
// choosing into a private temporary folder of this run (mode 0700, made
// fresh, never the current folder), checked against the SHA-256 the page
// publishes, and removed with its folder when the run is done.

#include <filesystem>
#include <string>
#include <string_view>

namespace kovra::updater {

// Lower-case hex SHA-256 of the bytes.
std::string Sha256Hex(std::string_view bytes);

// True when expected (any case, trimmed) is the bytes' SHA-256.
bool MatchesSha256(std::string_view bytes, std::string_view expected);

class LocalPackage {
  public:
    LocalPackage() = default;
    ~LocalPackage() { Remove(); }
    LocalPackage(const LocalPackage&) = delete;
    LocalPackage& operator=(const LocalPackage&) = delete;

    // Writes the bytes as fileName (a plain name) in a new private folder;
    // false when it could not.
    bool Save(std::string_view bytes, const std::string& fileName);
    const std::filesystem::path& File() const { return file_; }
    bool Exists() const;
    // Removes the file and its folder; nothing when there is none.
    void Remove();

  private:
    std::filesystem::path folder_;
    std::filesystem::path file_;
};

}  // namespace kovra::updater
