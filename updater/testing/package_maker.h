#pragma once

// Update packages made by tests and benchmarks: real ZIP files written with
// libzip, including the ones a sound reader must refuse (links, "../" and
// absolute names), and byte-level damage to real packages.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kovra::updater::testing {

struct PackageMember {
    std::string Path;     // stored as given ("a/b.txt", "../x", "/etc/x", "dir/")
    std::string Content;  // for a link: where it points
    uint32_t Mode = 0644;
    bool Link = false;
    bool Stored = false;  // no compression
};

// False when libzip could not write it.
bool WritePackage(const std::filesystem::path& file, const std::vector<PackageMember>& members);

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace kovra::updater::testing
