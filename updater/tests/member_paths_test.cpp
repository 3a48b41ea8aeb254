// Which stored member paths may be written under the destination folder.
#include "updater/member_paths.h"

#include <gtest/gtest.h>

namespace kovra::updater {
namespace {

// Tables of stored archive names, some with backslashes, empty components or escapes, pin down
// what SafeMemberPath rewrites or refuses and what MemberFileName cuts out.
TEST(SafeMemberPath, KeepsOrdinaryRelativePaths) {
    const std::pair<const char*, const char*> cases[] = {
        {"kovra", "kovra"},
        {"bin/kovra", "bin/kovra"},
        {"bin\\Kovra.exe", "bin/Kovra.exe"},
        {"./a//b", "a/b"},
        {"dados/", "dados/"},
        {"a..b/..c", "a..b/..c"},
        {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
    };
    // Dots are judged by whole component, so a..b and ..c stay; a trailing slash stays too.
    for (const auto& [stored, safe] : cases) {
        const auto path = SafeMemberPath(stored);
        ASSERT_TRUE(path.has_value()) << stored;
        EXPECT_EQ(*path, safe) << stored;
    }
}

TEST(SafeMemberPath, RefusesPathsThatLeaveTheFolder) {
    // Refusal covers drive prefixes with or without a slash and control characters; "./" has
    // nothing left once its dot is dropped.
    const char* cases[] = {"",          "/etc/passwd",  "\\windows\\x", "../x",
                           "a/../../x", "a\\..\\..\\x", "..",           "c:/x",
                           "c:x",       "a/b\x01",      "./",           "a/\n"};
    for (const char* stored : cases)
        EXPECT_FALSE(SafeMemberPath(stored).has_value()) << stored;
}

TEST(MemberFileName, IsTheLastComponent) {
    EXPECT_EQ(MemberFileName("a/b/c.exe"), "c.exe");
    EXPECT_EQ(MemberFileName("a\\DZIP32.DLL"), "DZIP32.DLL");
    EXPECT_EQ(MemberFileName("renovel"), "renovel");
    // The trailing slash of a folder member is ignored, so the name is not empty.
    EXPECT_EQ(MemberFileName("pasta/"), "pasta");
}

}  // namespace
}  // namespace kovra::updater
