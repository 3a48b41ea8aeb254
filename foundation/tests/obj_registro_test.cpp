/*
 * Tests the settings registry object against a real file in a temporary folder. The fixture points
 * KOVRA_CONFIG_DIR at a folder named after the process id, the object under test creates and reads
 * keys there, and everything is deleted afterwards. A key has to be opened before use: without
 * one, reads give the caller's default and writes report false. Some tests look past the object at
 * the raw file, its permissions and its neighbours in the folder. The last test needs no file and
 * checks only how the path follows from environment variables.
 */
#include "foundation/obj_registro.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kovra {
namespace {

// Changes one environment variable for as long as the object lives, then puts back what it found.
// Objects for the same variable must nest, since each restores the state at its own construction.
// The change applies to the whole process.
class EnvironmentVariable {
  public:
    // A null value unsets the variable, whereas an empty string would leave it set but empty.
    EnvironmentVariable(const char* name, const std::string* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        // The text is copied before the variable is changed, because setenv and unsetenv may
        // invalidate the pointer getenv returned.
        if (old) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentVariable() {
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was empty, as old_ is "" in both cases.
    bool hadOld_ = false;
};

class ObjRegistroTest : public ::testing::Test {
  protected:
    // Neither the process folder nor "deep" is created here, so the code under test has to make
    // the missing levels itself.
    ObjRegistroTest()
        : folder_(::testing::TempDir() + "kovra_config_" + std::to_string(getpid()) + "/deep"),
          config_("KOVRA_CONFIG_DIR", &folder_) {}
    // Removing the parent takes "deep" and the process folder together. The variable is restored
    // after this body, when config_ is destroyed.
    ~ObjRegistroTest() override {
        std::filesystem::remove_all(std::filesystem::path(folder_).parent_path());
    }

    // Returns an empty string if the file does not exist.
    std::string FileText() const {
        std::ifstream in(folder_ + "/registry.ini", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The unnamed stream is closed at the end of its statement, so the text is in the file before
    // the test goes on.
    void WriteFile(const std::string& text) const {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ + "/registry.ini", std::ios::binary) << text;
    }

    // Must stay declared before config_: members are initialized in declaration order, and config_
    // reads this string.
    std::string folder_;
    EnvironmentVariable config_;
};

TEST_F(ObjRegistroTest, AFirstRunReadsDefaultsAndStoresNothing) {
    tObjRegistro registro;
    EXPECT_EQ(registro.KeyPath, "\\Software\\Norvane");
    EXPECT_FALSE(registro.OpenExisting());
    EXPECT_EQ(registro.ReadInteger("novopadraocor", 1), 1);
    EXPECT_FALSE(registro.ReadBool("CONSULTAEMPRESASSOMENTEPARTICIPANTES", false));
    // The failed OpenExisting left no key open, so this write must be refused and must not bring
    // the file into being.
    EXPECT_FALSE(registro.WriteInteger("novopadraocor", 2));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/registry.ini"));
}

TEST_F(ObjRegistroTest, OpenCreatesTheKeyAndValuesRoundTrip) {
    tObjRegistro registro;
    ASSERT_TRUE(registro.Open());
    EXPECT_TRUE(registro.WriteInteger("novopadraocor", 3));
    EXPECT_TRUE(registro.WriteBool("CONSULTAEMPRESASSOMENTEPARTICIPANTES", true));
    registro.Close();
    EXPECT_EQ(registro.ReadInteger("novopadraocor", 1), 1);  // closed: default

    tObjRegistro user;
    user.KeyPath += "\\USUARIOKOVRA";
    ASSERT_TRUE(user.Open());
    // The value holds a single-byte accented letter and quotation marks, so it comes back intact
    // only if quotes are escaped and bytes above 127 pass unchanged.
    EXPECT_TRUE(user.WriteText("USUARIO", "Jo\xE3o \"Z\""));
    user.Close();

    tObjRegistro again;
    ASSERT_TRUE(again.OpenExisting());
    // The name was written in lower case: value names are matched without regard to case.
    EXPECT_EQ(again.ReadInteger("NOVOPADRAOCOR", 1), 3);
    EXPECT_TRUE(again.ReadBool("CONSULTAEMPRESASSOMENTEPARTICIPANTES", false));
    // Key paths ignore case as well, and a trailing backslash makes no difference.
    again.KeyPath = "\\software\\norvane\\usuariokovra\\";
    ASSERT_TRUE(again.OpenExisting());
    EXPECT_EQ(again.ReadText("USUARIO", ""), "Jo\xE3o \"Z\"");
    // The file keeps the spelling the key was created with, not the one used for a later lookup.
    EXPECT_NE(FileText().find("[\\Software\\Norvane\\USUARIOKOVRA]\n"), std::string::npos);
}

TEST_F(ObjRegistroTest, AValueOfAnotherTypeReadsAsTheDefault) {
    tObjRegistro registro;
    registro.KeyPath += "\\Forms\\Kovra\\Main\\ListView1";
    ASSERT_TRUE(registro.Open());
    registro.WriteText("Height", "120");
    registro.WriteInteger("Width0", 80);
    // "120" consists of digits but was stored as text, so it is not converted and the default 0
    // comes back.
    EXPECT_EQ(registro.ReadInteger("Height", 0), 0);
    EXPECT_EQ(registro.ReadText("Height", "0"), "120");
    EXPECT_EQ(registro.ReadText("Width0", "x"), "x");
    EXPECT_EQ(registro.ReadInteger("Width0", -2), 80);
    EXPECT_EQ(registro.ReadInteger("Width1", -2), -2);
}

TEST_F(ObjRegistroTest, CreatedKeysExistForLaterRunsEvenWithoutValues) {
    tObjRegistro form;
    form.KeyPath += "\\Forms\\Kovra\\Main";
    ASSERT_TRUE(form.Open());
    // No value was ever written under the key, so this second object can find it only if Open
    // alone stored it.
    tObjRegistro later;
    later.KeyPath = form.KeyPath;
    EXPECT_TRUE(later.OpenExisting());
    later.KeyPath += "\\ListView1";
    EXPECT_FALSE(later.OpenExisting());
}

TEST_F(ObjRegistroTest, TwoWritersDoNotLoseEachOthersValues) {
    tObjRegistro first;
    tObjRegistro second;
    // Both objects are open before either writes. If a write saved a copy loaded at Open, the
    // second writer would wipe out "a" and the first would then wipe out "b".
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open());
    EXPECT_TRUE(first.WriteInteger("a", 1));
    EXPECT_TRUE(second.WriteInteger("b", 2));
    EXPECT_TRUE(first.WriteInteger("c", 3));
    EXPECT_EQ(second.ReadInteger("a", 0), 1);
    EXPECT_EQ(first.ReadInteger("b", 0), 2);
    EXPECT_EQ(second.ReadInteger("c", 0), 3);
    // Nothing but the settings file and its lock may remain, so a temporary file left behind by a
    // write fails here.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "registry.ini" || name == "registry.ini.lock") << name;
    }
    struct stat info {};
    ASSERT_EQ(stat((folder_ + "/registry.ini").c_str(), &info), 0);
    // The octal mask keeps the permission bits of group and others, and all must be zero: mode
    // 0600 passes, 0640 leaves 040 and fails.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(ObjRegistroTest, HandEditedValuesAreRead) {
    WriteFile(
        "[\\Software\\Norvane]\nnovopadraocor=4\n[\\Software\\Norvane\\USUARIOKOVRA]\nUSUARIO="
        "12\n");
    tObjRegistro registro;
    ASSERT_TRUE(registro.OpenExisting());
    EXPECT_EQ(registro.ReadInteger("novopadraocor", 1), 4);
    // Writing changes a file the object did not create; the hand-written neighbour must still read
    // as 4 afterwards.
    EXPECT_TRUE(registro.WriteInteger("outro", 5));
    EXPECT_EQ(registro.ReadInteger("novopadraocor", 1), 4);
}

TEST_F(ObjRegistroTest, BadKeysAndNamesAreRefusedWithoutRaising) {
    tObjRegistro registro;
    // Put into a section header as it stands, this path would end the line after "[\A]" and start
    // a second header for the program's own key.
    registro.KeyPath = "\\A]\n[\\Software\\Norvane";
    EXPECT_FALSE(registro.Open());
    registro.KeyPath = tObjRegistro::kProgramKey;
    ASSERT_TRUE(registro.Open());
    // The first "=" on a line separates name from value and a line break ends the entry, so
    // neither can be part of a name.
    EXPECT_FALSE(registro.WriteText("a=b", "x"));
    EXPECT_FALSE(registro.WriteText("line\nbreak", "x"));
    EXPECT_EQ(registro.ReadText("a=b", "d"), "d");
}

TEST_F(ObjRegistroTest, AnUnusableFolderMeansNothingIsStored) {
    std::filesystem::create_directories(std::filesystem::path(folder_).parent_path());
    // A regular file now occupies the folder's path, so the settings file cannot be created under
    // it.
    std::ofstream(folder_) << "a file where the folder should be";
    tObjRegistro registro;
    EXPECT_FALSE(registro.Open());
    EXPECT_FALSE(registro.WriteInteger("novopadraocor", 2));
    EXPECT_EQ(registro.ReadInteger("novopadraocor", 1), 1);
}

TEST(ObjRegistroPathTest, FollowsTheConfigurationVariables) {
    const std::string kovra = "/k";
    const std::string xdg = "/x";
    const std::string relative = "rel";
    const std::string home = "/home/u";
    {
        // The first choice is used as it stands, while the XDG folder below gets a "kovra"
        // subfolder. Each inner block restores its variable before the next case.
        EnvironmentVariable a("KOVRA_CONFIG_DIR", &kovra);
        EXPECT_EQ(tObjRegistro::FilePath(), "/k/registry.ini");
    }
    // Unset until the end of the test, because otherwise this variable would decide every later
    // case.
    EnvironmentVariable noKovra("KOVRA_CONFIG_DIR", nullptr);
    EnvironmentVariable withHome("HOME", &home);
    {
        EnvironmentVariable a("XDG_CONFIG_HOME", &xdg);
        EXPECT_EQ(tObjRegistro::FilePath(), "/x/kovra/registry.ini");
    }
    {
        // A relative path is passed over as if the variable were unset, so the result comes from
        // HOME.
        EnvironmentVariable a("XDG_CONFIG_HOME", &relative);
        EXPECT_EQ(tObjRegistro::FilePath(), "/home/u/.config/kovra/registry.ini");
    }
    EnvironmentVariable noXdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(tObjRegistro::FilePath(), "/home/u/.config/kovra/registry.ini");
}

}  // namespace
}  // namespace kovra
