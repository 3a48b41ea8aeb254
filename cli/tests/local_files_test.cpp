/*
 * Checks two things: a table of server names, each compared with the local name it must become,
 * and the reading of real files from a scratch folder that the test creates and removes itself.
 */
#include "cli/local_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kovra::cli {
namespace {

struct Case {
    std::string server;
    std::string local;
};

// Names as another workstation (or a hostile peer) may have stored them.
TEST(LocalFilesTest, ANameFromTheServerStaysOneFileInTheFolder) {
    // Separators, the colon and control characters each become one underscore, so CR LF leaves
    // two. Blank names, "." and ".." fall back to the second argument, while "...txt" is kept.
    const Case cases[] = {
        {"rescisao.pdf", "rescisao.pdf"},
        {"  F\xE9rias 2025.xlsx ", "F\xE9rias 2025.xlsx"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"..\\..\\boot.ini", ".._.._boot.ini"},
        {"/etc/shadow", "_etc_shadow"},
        {"C:\\Windows\\win.ini", "C__Windows_win.ini"},
        {"nome\r\ncom\x1B[31mcontrole\x7F", "nome__com_[31mcontrole_"},
        {"..", "anexo_1_1"},
        {".", "anexo_1_1"},
        {"   ", "anexo_1_1"},
        {"", "anexo_1_1"},
        {"...txt", "...txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalFileName(c.server, "anexo_1_1"), c.local) << c.server;
}

TEST(LocalFilesTest, FilesAreReadWholeAndFoldersRefused) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kovra-cli-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The length of 5 keeps the zero byte inside the data; a reader that stops at a zero byte
    // would return 3 bytes instead of 100005.
    const std::string bytes = std::string("PDF\0\xFF", 5) + std::string(100000, 'x');
    std::ofstream(folder / "a.bin", std::ios::binary) << bytes;
    std::ofstream(folder / "empty", std::ios::binary);

    EXPECT_TRUE(ReadLocalFile(folder / "a.bin") == bytes);
    // An empty file is a success with no bytes, distinct from the nullopt of a failure.
    EXPECT_EQ(ReadLocalFile(folder / "empty"), "");
    EXPECT_EQ(ReadLocalFile(folder / "missing"), std::nullopt);
    EXPECT_EQ(ReadLocalFile(folder), std::nullopt);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kovra::cli
