// Renovel's command line: program, destination and the shortcut switch.
#include "updater/command_line.h"

#include <gtest/gtest.h>

namespace kovra::updater {
namespace {

// The two site folders differ so that destino shows which one was used. Program 7 alone and
// program 6 with a blank folder take UpdateFolderHigh, while 7 followed by "-EXE" takes
// UpdateFolder. A number outside 1 to 7, or text, falls back to program 1 without fixing it. A
// given folder is trimmed and fixed. In these rows a fixed program comes with criarAtalho off.
TEST(RenovelCommandLine, ProgramAndDestination) {
    WebSiteSettings site;
    site.UpdateFolder = "/dados/qvc";
    site.UpdateFolderHigh = "/dados/duvozizi";
    struct Case {
        std::vector<std::string> arguments;
        int programa;
        bool programaFixo;
        bool criarAtalho;
        std::string destino;
        bool destinoFixo;
    } cases[] = {
        {{}, 1, false, true, "/dados/qvc", false},
        {{"7"}, 7, true, false, "/dados/duvozizi", false},
        {{"4"}, 4, true, false, "/dados/qvc", false},
        {{"9"}, 1, false, true, "/dados/qvc", false},
        {{"abc"}, 1, false, true, "/dados/qvc", false},
        {{"5", "  /opt/plm  "}, 5, true, false, "/opt/plm", true},
        {{"6", "   "}, 6, true, false, "/dados/duvozizi", false},
        {{"7", "-EXE"}, 7, true, false, "/dados/qvc", false},
        {{"-ATALHO", "-EXE"}, 1, false, true, "/dados/qvc", false},
    };
    for (const Case& c : cases) {
        const RenovelCommandLine line = ParseRenovelCommandLine(c.arguments, site);
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(line.Run.Programa, c.programa) << label;
        EXPECT_EQ(line.Run.ProgramaFixo, c.programaFixo) << label;
        EXPECT_EQ(line.Run.CriarAtalho, c.criarAtalho) << label;
        EXPECT_EQ(line.Run.Destino, c.destino) << label;
        EXPECT_EQ(line.Run.DestinoFixo, c.destinoFixo) << label;
    }
}

// "-atalho" is what tRenovel passes to the program it has just updated. Alone it asks for the
// shortcut and no window; with a program, a folder and "-exe" it asks for both. "-Atalho" shows
// that case does not matter.
TEST(RenovelCommandLine, ShortcutSwitch) {
    const WebSiteSettings site;
    EXPECT_FALSE(ParseRenovelCommandLine({"7"}, site).CreateOwnShortcut);
    const RenovelCommandLine only = ParseRenovelCommandLine({"-atalho"}, site);
    EXPECT_TRUE(only.CreateOwnShortcut);
    EXPECT_FALSE(only.OpenWindow);
    const RenovelCommandLine andWindow =
        ParseRenovelCommandLine({"7", "/x", "-Atalho", "-exe"}, site);
    EXPECT_TRUE(andWindow.CreateOwnShortcut);
    EXPECT_TRUE(andWindow.OpenWindow);
    EXPECT_EQ(andWindow.Run.Programa, 7);
}

}  // namespace
}  // namespace kovra::updater
