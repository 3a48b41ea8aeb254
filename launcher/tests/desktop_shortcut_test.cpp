/*
 * Runs the shortcut code against a real temporary folder and a recording message port, so tests
 * can check the files made, the files left alone and the messages shown. Taken names are set up
 * with Place before Create, and answers are queued before the call that asks. The last two tests
 * need no such folder: one looks at the entry's text, the other at how the desktop folder is
 * found.
 */
#include "launcher/desktop_shortcut.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/testing/recording_message_port.h"
#include "launcher/desktop_entry.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

class DesktopShortcut : public ::testing::Test {
  protected:
    DesktopShortcut() {
        // A writable array, because mkdtemp puts the final name into it.
        char pattern[] = "/tmp/kovra-desktop-XXXXXX";
        desktop_ = ::mkdtemp(pattern);
    }
    ~DesktopShortcut() override { fs::remove_all(desktop_); }

    // The default text cannot be mistaken for an entry, so reading it back proves that the file
    // was not overwritten.
    void Place(const std::string& name, const std::string& text = "mine\n") {
        std::ofstream(desktop_ / (name + ".desktop")) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(desktop_ / (name + ".desktop"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Has(const std::string& name) const { return fs::exists(desktop_ / (name + ".desktop")); }
    // Counts whatever lies in the folder, so a stray file shows as well.
    int EntryCount() const {
        return static_cast<int>(
            std::distance(fs::directory_iterator(desktop_), fs::directory_iterator()));
    }
    bool Create(int mode, bool showMessages, const std::string& target, const std::string& name) {
        return CreateDesktopShortcutIn(desktop_.string(), mode, showMessages, target, name);
    }

    fs::path desktop_;
    RecordingMessagePort messages_;
    // Declared after messages_, which it refers to, so it is built later and destroyed earlier.
    ScopedMessagePort use_{messages_};
};

// Kovra is taken and the question comes; after the yes, Kovra1 is found taken with no second
// question, and Kovra2 is created. That makes exactly two records: the question and the success
// message.
TEST_F(DesktopShortcut, AskedOnceThenTheNextFreeNumber) {
    Place("Kovra");
    Place("Kovra1");
    messages_.QueueAnswer(true);
    EXPECT_TRUE(Create(kAskForNumberedShortcut, true, "/opt/kovra/KovraLauncher.exe", "Kovra"));
    EXPECT_TRUE(Has("Kovra2"));
    const auto entries = messages_.Entries();
    // ASSERT, because the lines below index both records.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Op, RecordingMessagePort::Operation::AskWithCare);
    EXPECT_EQ(
        entries[0].Text,
        "J\xE1 existe o atalho \"Kovra\" na \xE1rea de trabalho.\r\rCriar um NOVO atalho ?\r\r"
        "(O atalho existente n\xE3o ser\xE1 modificado)");
    EXPECT_EQ(entries[1].Kind, 'I');
    EXPECT_EQ(
        entries[1].Text,
        "Atalho criado com sucesso :\r\rNome : Kovra2\r\rDestino : /opt/kovra/KovraLauncher.exe");
    EXPECT_EQ(Read("Kovra"), "mine\n");
    EXPECT_EQ(Read("Kovra1"), "mine\n");
}

TEST_F(DesktopShortcut, AnsweringNoCreatesNothing) {
    Place("Kovra");
    messages_.QueueAnswer(false);
    EXPECT_FALSE(Create(kAskForNumberedShortcut, true, "/opt/kovra/KovraLauncher", "Kovra"));
    EXPECT_EQ(EntryCount(), 1);
    EXPECT_EQ(Read("Kovra"), "mine\n");
}

TEST_F(DesktopShortcut, KeepModeReportsTheExistingShortcutAndCreatesNothing) {
    Place("Renovel");
    EXPECT_FALSE(Create(kKeepExistingShortcut, true, "/opt/kovra/Renovel", "Renovel"));
    EXPECT_EQ(messages_.KindsAndTexts(),
              std::vector<std::string>{"I:Ja existe o atalho \"Renovel\" na \xE1rea de trabalho"});
    EXPECT_EQ(EntryCount(), 1);

    // Empties the record so that the last check sees only the silent call.
    messages_.Clear();
    EXPECT_FALSE(Create(kKeepExistingShortcut, false, "/opt/kovra/Renovel", "Renovel"));
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(DesktopShortcut, OtherModesNumberSilently) {
    Place("Kovra");
    // 3 is neither of the named modes, so a taken name leads straight to the next number.
    EXPECT_TRUE(Create(3, false, "/opt/kovra/KovraLauncher", "Kovra"));
    EXPECT_TRUE(Has("Kovra1"));
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(DesktopShortcut, AHundredTakenNamesAnswerFalseWithoutAMessage) {
    Place("Kovra");
    // With the plain name this fills 100 names, as many as the code tries. Kovra100 is free but is
    // not reached.
    for (int n = 1; n < 100; ++n) {
        Place("Kovra" + std::to_string(n));
    }
    EXPECT_FALSE(Create(3, true, "/opt/kovra/KovraLauncher", "Kovra"));
    EXPECT_TRUE(messages_.Entries().empty());
    EXPECT_EQ(EntryCount(), 100);
}

TEST_F(DesktopShortcut, TheNameComesFromTheTargetWithoutItsExe) {
    struct Case {
        std::string target;
        std::string expected;
    };
    // The expected names all differ, so the keep mode finds no existing shortcut here. In the last
    // case the extension goes from the middle of the name.
    const Case cases[] = {
        {"/opt/kovra/KovraLauncher.exe", "KovraLauncher"},
        {"/opt/kovra/Renovel.EXE", "Renovel"},
        {"/opt/kovra/Other", "Other"},
        {"/opt/kovra/a.exe.bak", "a.bak"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Create(kKeepExistingShortcut, false, c.target, "")) << c.target;
        EXPECT_TRUE(Has(c.expected)) << c.target;
    }
}

TEST_F(DesktopShortcut, TheEntryStartsTheTargetInItsFolderAndIsExecutable) {
    ASSERT_TRUE(Create(kAskForNumberedShortcut, false, "/opt/my $folder/KovraLauncher", "Kovra"));
    const std::string text = Read("Kovra");
    EXPECT_NE(text.find("Name=Kovra\n"), std::string::npos);
    // The dollar sign gets a backslash from the Exec quoting, and the string escaping doubles it,
    // so the file holds two. Path passes through the string escaping alone, which leaves the
    // dollar sign as it is.
    EXPECT_NE(text.find("Exec=\"/opt/my \\\\$folder/KovraLauncher\"\n"), std::string::npos);
    EXPECT_NE(text.find("Path=/opt/my $folder\n"), std::string::npos);
    EXPECT_NE(text.find("Comment=Atalho criado pela aplica\xC3\xA7\xC3\xA3o\n"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((desktop_ / "Kovra.desktop").c_str(), &info), 0);
    // The owner's execute bit comes from the mode 0755 set after writing.
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
}

TEST_F(DesktopShortcut, AMissingDesktopFolderAnswersFalse) {
    // showMessages is true here, yet the folder check comes before anything that could show a
    // message.
    EXPECT_FALSE(
        CreateDesktopShortcutIn((desktop_ / "none").string(), 2, true, "/opt/k/Kovra", "Kovra"));
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST(DesktopEntry, NoValueCanAddKeysOrArguments) {
    // The line break in the name must come out as a backslash and an n, or the rest would become
    // an Exec line of its own. In the target, each quote and backquote ends up behind two
    // backslashes and the percent sign is doubled.
    const DesktopEntry entry{"A\nExec=evil", "/x/\"q\" `c` 100%", "/x", "kovra", "d"};
    const std::string text = DesktopEntryText(entry);
    EXPECT_NE(text.find("Name=A\\nExec=evil\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"/x/\\\\\"q\\\\\" \\\\`c\\\\` 100%%\"\n"), std::string::npos);
}

TEST(UserDesktopFolder, TakesTheUserDirsEntryElseDesktopInHome) {
    char pattern[] = "/tmp/kovra-home-XXXXXX";
    const fs::path home = ::mkdtemp(pattern);
    // Copied into a string, since the pointer from getenv may no longer hold after setenv. The old
    // value is put back at the end because HOME belongs to the whole process.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    // No user-dirs file exists yet, so this is the fallback; the same call after the file is
    // written takes the folder from it.
    EXPECT_EQ(UserDesktopFolder(), (home / "Desktop").string());
    fs::create_directories(home / ".config");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // next call reads it. Its first line shows that other lines are passed over.
    std::ofstream(home / ".config" / "user-dirs.dirs")
        << "# x\nXDG_DESKTOP_DIR=\"$HOME/\xC3\x81rea de Trabalho\"\n";
    EXPECT_EQ(UserDesktopFolder(), home.string() + "/\xC3\x81rea de Trabalho");
    ::setenv("HOME", oldHome.c_str(), 1);
    fs::remove_all(home);
}

}  // namespace
}  // namespace kovra
