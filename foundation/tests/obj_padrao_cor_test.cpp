// The pattern holder: the built-in list, the current pattern and the stored
// choice "novopadraocor".
#include "foundation/obj_padrao_cor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/obj_registro.h"

namespace kovra {
namespace {

// Points the settings at a temporary folder named after the process id, so tests neither touch the
// user's own settings nor collide with another run.
class ObjPadraoCorTest : public ::testing::Test {
  protected:
    ObjPadraoCorTest()
        : folder_(::testing::TempDir() + "kovra_padraocor_" + std::to_string(getpid())) {
        const char* old = std::getenv("KOVRA_CONFIG_DIR");
        // Copied at once, since the setenv call below may invalidate the pointer from getenv.
        if (old) old_ = old;
        hadOld_ = old != nullptr;
        std::filesystem::create_directories(folder_);
        setenv("KOVRA_CONFIG_DIR", folder_.c_str(), 1);
    }
    ~ObjPadraoCorTest() override {
        // An unset variable and an empty one are different states, so the flag decides and not the
        // text.
        if (hadOld_) {
            setenv("KOVRA_CONFIG_DIR", old_.c_str(), 1);
        } else {
            unsetenv("KOVRA_CONFIG_DIR");
        }
        std::filesystem::remove_all(folder_);
    }

    // Writes through the registry directly, so an id with no pattern can be stored too. A failed
    // ASSERT here leaves only this helper, not the calling test.
    void StoreChoice(int32_t id) {
        tObjRegistro registry;
        ASSERT_TRUE(registry.Open());
        ASSERT_TRUE(registry.WriteInteger("novopadraocor", id));
    }

    std::string folder_;
    std::string old_;
    bool hadOld_ = false;
};

TEST_F(ObjPadraoCorTest, HolderStartsWithTheFivePatternsInIdOrder) {
    tObjPadraoCor holder;
    const std::pair<int16_t, std::string> expected[] = {
        {1, "Padr\xE3o Windows"}, {2, "Matrix"}, {3, "Jornal"}, {4, "Caf\xE9"}, {5, "Oceano"}};
    ASSERT_EQ(holder.Patterns().Count(), 5);
    int position = 1;
    for (const auto& [id, name] : expected) {
        const tRegPadraoCor* entry = holder.Patterns().NodeAt(position++);
        EXPECT_EQ(entry->Id, id);
        EXPECT_EQ(entry->Name, name);
        EXPECT_NE(entry->Cores, nullptr);
    }
    EXPECT_EQ(holder.CurrentId(), 1);
    EXPECT_EQ(holder.CurrentPattern()->Id, 1);
}

TEST_F(ObjPadraoCorTest, ChoiceSurvivesSaveAndLoad) {
    tObjPadraoCor holder;
    holder.LoadChoice();
    EXPECT_EQ(holder.CurrentId(), 1);  // nothing stored yet
    // Changes this holder only; SaveChoice is what stores it. The second holder starts from 1, so
    // its 4 can only come from the settings.
    holder.SetCurrentId(4);
    EXPECT_TRUE(holder.SaveChoice());

    tObjPadraoCor next;
    next.LoadChoice();
    EXPECT_EQ(next.CurrentId(), 4);
    EXPECT_EQ(next.Environment(3).Read(1).RgbHex(), 0x909040u);
}

TEST_F(ObjPadraoCorTest, LoadingAgainUndoesATriedChoice) {
    StoreChoice(5);
    tObjPadraoCor holder;
    holder.LoadChoice();
    holder.SetCurrentId(2);
    holder.SetCurrentId(3);
    // Loading replaces the unsaved 3 with the stored 5, which is how a tried pattern is given up.
    holder.LoadChoice();
    EXPECT_EQ(holder.CurrentId(), 5);
}

TEST_F(ObjPadraoCorTest, StoredIdWithoutAPatternReadsTheFirstPattern) {
    StoreChoice(9);
    tObjPadraoCor holder;
    holder.LoadChoice();
    // The unknown id is kept as it is, while the pattern falls back to the first one. CurrentId()
    // and CurrentPattern()->Id can therefore differ.
    EXPECT_EQ(holder.CurrentId(), 9);
    EXPECT_EQ(holder.CurrentPattern()->Id, 1);
    EXPECT_EQ(holder.Environment(1).Read(21).Raw(),
              ColourValue::Theme(ThemeColour::WindowText).Raw());
    EXPECT_EQ(holder.PatternOrCurrent(0)->Id, 1);
    EXPECT_EQ(holder.PatternOrCurrent(3)->Id, 3);
    // An unknown id answers the current pattern, which here is itself the fallback 1.
    EXPECT_EQ(holder.PatternOrCurrent(77)->Id, 1);
}

TEST_F(ObjPadraoCorTest, SettingsThatCannotBeOpenedLeaveIdOneAndWriteNothing) {
    // A regular file where the settings folder should be.
    const std::string blocker = folder_ + "/blocker";
    std::ofstream(blocker) << "x";
    // No folder can be created below a regular file, so opening the settings must fail.
    setenv("KOVRA_CONFIG_DIR", (blocker + "/sub").c_str(), 1);
    tObjPadraoCor holder;
    holder.SetCurrentId(3);
    holder.LoadChoice();
    // A failed load does not keep the 3 set before; it goes back to 1.
    EXPECT_EQ(holder.CurrentId(), 1);
    holder.SetCurrentId(3);
    EXPECT_FALSE(holder.SaveChoice());
}

TEST(MovListaPadraoCor, AddKeepsAnExistingEntryAndFindAnswersNone) {
    tMovListaPadraoCor list;
    tRegPadraoCor* first = list.Add(7, "Primeiro");
    // Kept as a plain pointer to show that the second Add neither replaces nor rebuilds the colour
    // set.
    tObjConjuntoCores* cores = first->Cores.get();
    EXPECT_EQ(list.Add(7, "Outro"), first);
    EXPECT_EQ(first->Name, "Primeiro");
    EXPECT_EQ(first->Cores.get(), cores);
    EXPECT_EQ(list.Find(8), nullptr);
    // Names are cut to 40 characters, so this one loses its last 20.
    EXPECT_EQ(list.Add(8, std::string(60, 'x'))->Name.size(), 40u);
    EXPECT_EQ(list.Count(), 2);
}

}  // namespace
}  // namespace kovra
