/*
 * Checks the helpers that put Portuguese words in the plural and write counts with them, then the
 * program's switches, version strings and heap report. CountText builds on the same plural endings
 * as PluralWord, applied word by word. Arguments and version strings are set through free
 * functions and read back by others, so a test has to set them before it asks.
 */
#include "foundation/counted_words.h"

#include <gtest/gtest.h>

#include "foundation/program_info.h"

namespace kovra {
namespace {

struct PluralCase {
    const char* word;
    const char* plural;
};

class PluralWordTest : public ::testing::TestWithParam<PluralCase> {};

TEST_P(PluralWordTest, FollowsThePortugueseEndings) {
    EXPECT_EQ(PluralWord(GetParam().word, true), GetParam().plural);
    EXPECT_EQ(PluralWord(GetParam().word, false), GetParam().word);
}

// Words are Windows-1252 bytes. The literals are split after \xF5 and \xD5 because a hex escape
// would otherwise swallow the following E as another digit. The short words "em" and "\xE3o" miss
// the special endings, and a trailing bar keeps a word unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, PluralWordTest,
    ::testing::Values(PluralCase{"M\xE3o",
                                 "M\xF5"
                                 "es"},
                      PluralCase{"CANAL\xC3O",
                                 "CANAL\xD5"
                                 "ES"},
                      PluralCase{"Item", "Itens"}, PluralCase{"Papel", "Papel"},
                      PluralCase{"Mensagem", "Mensagens"}, PluralCase{"Nova", "Novas"},
                      PluralCase{"ARQUIVO", "ARQUIVOS"}, PluralCase{"em", "em"},
                      PluralCase{"\xE3o", "\xE3os"}, PluralCase{"Usu\xE1rio", "Usu\xE1rios"},
                      PluralCase{"Arquivo|", "Arquivo|"}, PluralCase{"", ""}));

TEST(PluralWordTest, TrimsTheWord) {
    EXPECT_EQ(PluralWord("  Nova ", true), "Novas");
}

TEST(CountTextTest, PluralUnlessOne) {
    EXPECT_EQ(CountText(2, "Nova Mensagem"), "2 Novas Mensagens");
    EXPECT_EQ(CountText(1, "Usu\xE1rio"), "1 Usu\xE1rio");
    EXPECT_EQ(CountText(0, "Arquivo"), "0 Arquivos");
    // The bar keeps its own word singular and is dropped from the output, while the next word
    // still follows the count.
    EXPECT_EQ(CountText(3, "Arquivo| Novo"), "3 Arquivo Novos");
    EXPECT_EQ(CountText(1, "Arquivo| Novo"), "1 Arquivo Novo");
    EXPECT_EQ(CountText(5, "  Nova   Mensagem "), "5 Novas Mensagens");
}

TEST(HasSwitchTest, ComparesUpperCasedArguments) {
    const char* argv[] = {"kovra", "-open", "-mi", "x"};
    SetProgramArguments(4, argv);
    EXPECT_TRUE(HasSwitch("-OPEN"));
    EXPECT_TRUE(HasSwitch("-Mi"));
    EXPECT_FALSE(HasSwitch("kovra"));  // the program's own name is not an argument
    EXPECT_FALSE(HasSwitch("-ATALHO"));
    // The switch is not among the program's arguments; it is found in the list passed along.
    EXPECT_TRUE(HasSwitch("-ATALHO", {"-atalho"}));
    // Clears the stored arguments, so none carry over into later tests; a count of zero goes with
    // a null array.
    SetProgramArguments(0, nullptr);
    EXPECT_FALSE(HasSwitch("-OPEN"));
}

TEST(VersionStringTest, AnswersStoredKeysAndEmptyOtherwise) {
    SetVersionString("FileVersion", "1.0.0.7");
    EXPECT_EQ(VersionString("FileVersion"), "1.0.0.7");
    EXPECT_EQ(VersionString("ProductName"), "");
}

TEST(HeapReportTest, HasTheTenLabelsInOrder) {
    const std::string report = HeapReport();
    std::size_t at = 0;
    for (const char* label : {"TotalAddrSpace   : ", "TotalUncommitted : ", "TotalCommitted   : ",
                              "TotalAllocated   : ", "TotalFree        : ", "FreeSmall        : ",
                              "FreeBig          : ", "Unused           : ", "Overhead         : ",
                              "HeapErrorCode    : "}) {
        const std::size_t found = report.find(label, at);
        // Must stop here on a missing label: npos + 1 wraps to 0 and the search would start over
        // from the top.
        ASSERT_NE(found, std::string::npos) << label;
        // Searching on from behind the last hit is what proves the order.
        at = found + 1;
    }
}

}  // namespace
}  // namespace kovra
