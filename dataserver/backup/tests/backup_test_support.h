// Helpers of the snapshot and check tests: a demo office in a temporary
// folder, and small readers and writers of its files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dataserver/backup/office_listing.h"
#include "dataserver/store/office_service.h"
#include "dataserver/store/tests/store_test_support.h"

namespace kovra::server::testing {

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Flips every bit of the byte at `offset` (counted from the end when negative).
inline void FlipByte(const std::filesystem::path& file, long offset) {
    auto bytes = ReadBytes(file);
    ASSERT_FALSE(bytes.empty()) << file;
    auto at = offset < 0 ? bytes.size() - static_cast<std::size_t>(-offset)
                         : static_cast<std::size_t>(offset);
    bytes[at] = static_cast<char>(~bytes[at]);
    WriteBytes(file, bytes);
}

// The demo office, made by the admin command, in `root`/office.
inline std::filesystem::path MakeDemoOffice(const std::filesystem::path& root) {
    auto office = root / "office";
    auto error = CreateDemoOffice(office);
    EXPECT_EQ(error, "");
    return office;
}

// Files of the office whose names end with `suffix` (case as written on disk).
inline std::vector<std::filesystem::path> FilesEndingWith(const std::filesystem::path& office,
                                                          const std::string& suffix) {
    std::vector<std::filesystem::path> found;
    for (const auto& item : ListOffice(office).Items) {
        const auto name = item.Path.filename().string();
        if (item.What != OfficeItem::Kind::Folder && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            found.push_back(item.Path);
        }
    }
    return found;
}

}  // namespace kovra::server::testing
