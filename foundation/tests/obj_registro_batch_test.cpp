// Batches of settings writes: one replacement of the file, whatever was written.

#include <gtest/gtest.h>

#include "foundation/obj_registro.h"
#include "foundation/settings_file.h"
#include "foundation/testing/temp_settings_folder.h"

namespace kovra {
namespace {

class ObjRegistroBatchTest : public ::testing::Test {
  protected:
    // gtest constructs a new fixture for each test, so no two tests share this object.
    TempSettingsFolder settings;
};

TEST_F(ObjRegistroBatchTest, ManyKeysAndValuesAreStoredInOneWrite) {
    // Only the difference from this starting count is checked, so writes made earlier in the
    // process do not matter.
    const uint64_t before = SettingsFileWrites();
    {
        // The enclosing braces matter: the batch ends when this object is destroyed, and the file
        // may be written only then.
        tObjRegistro::Batch batch;
        tObjRegistro registro;
        for (int key = 1; key <= 3; ++key) {
            registro.KeyPath = std::string(tObjRegistro::kProgramKey) + "\\K" + std::to_string(key);
            ASSERT_TRUE(registro.Open());
            EXPECT_TRUE(registro.WriteInteger("Numero", key));
            EXPECT_TRUE(registro.WriteText("Texto", "t" + std::to_string(key)));
            EXPECT_EQ(registro.ReadInteger("Numero", 0), key);  // its own writes
            registro.Close();
        }
        EXPECT_EQ(SettingsFileWrites(), before);
        // Three keys with two values each are pending at this point, yet not even an empty file
        // may exist.
        EXPECT_FALSE(std::filesystem::exists(settings.File()));
    }
    EXPECT_EQ(SettingsFileWrites(), before + 1);
    tObjRegistro registro;
    // The middle key is read back through a new object, so 2 and "t2" also show that values of
    // neighbouring keys were not mixed up.
    registro.KeyPath = std::string(tObjRegistro::kProgramKey) + "\\K2";
    ASSERT_TRUE(registro.OpenExisting());
    EXPECT_EQ(registro.ReadInteger("Numero", 0), 2);
    EXPECT_EQ(registro.ReadText("Texto", ""), "t2");
}

TEST_F(ObjRegistroBatchTest, ValuesOthersWroteDuringTheBatchSurviveIt) {
    tObjRegistro::Batch batch;
    tObjRegistro registro;
    ASSERT_TRUE(registro.Open());
    EXPECT_TRUE(registro.WriteInteger("mine", 1));
    // Another program of the user writes meanwhile.
    ASSERT_TRUE(UpdateSettingsFile(settings.File(), [](SettingsDocument& document) {
        // This edit goes past the open batch straight to the file, so the file changes between the
        // batch's first write and its Commit. A Commit that replaced the file with what it knew at
        // the start would lose "theirs".
        document.Set(tObjRegistro::kProgramKey, "theirs", SettingsValue{false, "", 2});
    }));
    EXPECT_TRUE(batch.Commit());
    EXPECT_EQ(registro.ReadInteger("mine", 0), 1);
    EXPECT_EQ(registro.ReadInteger("theirs", 0), 2);
}

TEST_F(ObjRegistroBatchTest, ABatchThatOnlyReadsWritesNothingAndNestedOnesJoin) {
    settings.WriteFile("[\\Software\\Norvane]\nnovopadraocor=4\n");
    const uint64_t before = SettingsFileWrites();
    {
        tObjRegistro::Batch batch;
        tObjRegistro registro;
        ASSERT_TRUE(registro.OpenExisting());
        EXPECT_EQ(registro.ReadInteger("novopadraocor", 1), 4);
        // The path now names a subkey the file does not have. The failed open must not count as a
        // change, or the batch would write.
        registro.KeyPath += "\\Nada";
        EXPECT_FALSE(registro.OpenExisting());
    }
    EXPECT_EQ(SettingsFileWrites(), before);
    {
        tObjRegistro::Batch outer;
        tObjRegistro registro;
        ASSERT_TRUE(registro.Open());
        {
            tObjRegistro::Batch inner;
            EXPECT_TRUE(registro.WriteInteger("a", 1));
            // The inner Commit reports true, yet the count checked below is unchanged: the actual
            // write is left to the outer batch.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(registro.WriteInteger("b", 2));
        EXPECT_EQ(SettingsFileWrites(), before);
    }
    EXPECT_EQ(SettingsFileWrites(), before + 1);
    EXPECT_EQ(settings.FileText(), "[\\Software\\Norvane]\nnovopadraocor=4\na=1\nb=2\n");
}

TEST_F(ObjRegistroBatchTest, AFileThatCannotBeWrittenIsReportedByCommit) {
    // Only the folder above the settings folder is created. The next line puts a regular file at
    // the settings folder's own path, so nothing can be created beneath it.
    std::filesystem::create_directories(settings.File().parent_path().parent_path());
    std::ofstream(settings.File().parent_path()) << "a file where the folder should be";
    tObjRegistro::Batch batch;
    tObjRegistro registro;
    EXPECT_TRUE(registro.Open());  // the key exists in the batch
    EXPECT_TRUE(registro.WriteInteger("a", 1));
    EXPECT_FALSE(batch.Commit());
    EXPECT_FALSE(registro.WriteInteger("a", 1));  // the batch is over
}

}  // namespace
}  // namespace kovra
