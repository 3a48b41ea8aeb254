/*
 * Checks the joining and the splitting each alone, then the two chained as the launcher chains
 * them. The splitting cases cover blanks at the ends, empty text, quotes and backslashes.
 */
#include "launcher/command_line.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

using Arguments = std::vector<std::string>;

TEST(LauncherArgumentText, OpenThenEachNonEmptyArgumentUnchanged) {
    // With no arguments there is no trailing blank either.
    EXPECT_EQ(LauncherArgumentText({}), "-OPEN");
    EXPECT_EQ(LauncherArgumentText({"-MI", "X Y"}), "-OPEN -MI X Y");
    EXPECT_EQ(LauncherArgumentText({"", "-NOCONEXPROP", ""}), "-OPEN -NOCONEXPROP");
    EXPECT_EQ(LauncherArgumentText({"\"a b\""}), "-OPEN \"a b\"");
}

TEST(SplitCommandLine, SplitsAsThePlatformSplits) {
    struct Case {
        std::string text;
        Arguments expected;
    };
    // The literals are escaped for C++ as well: the sixth text is really a\\"b c", where two
    // backslashes give one and the quote opens a group.
    const Case cases[] = {
        {"-OPEN -MI X Y", {"-OPEN", "-MI", "X", "Y"}},
        {"  -OPEN\t -MI  ", {"-OPEN", "-MI"}},
        {"", {}},
        {"-OPEN \"a b\" c", {"-OPEN", "a b", "c"}},
        {"\"\"", {""}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\b", {"a\\b"}},
        {"\"a \"\"q\"\" b\"", {"a \"q\" b"}},
        {"\"unterminated x", {"unterminated x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.text), c.expected) << c.text;
    }
}

TEST(SplitCommandLine, AnArgumentWithABlankReachesTheClientAsTwo) {
    // The joined text holds no quotes around X Y, so nothing keeps the two together.
    EXPECT_EQ(SplitCommandLine(LauncherArgumentText({"-MI", "X Y"})),
              (Arguments{"-OPEN", "-MI", "X", "Y"}));
}

}  // namespace
}  // namespace kovra
