/*
 * Follows one record through export and import between two tables kept in different folders. The
 * active table writes the record to a file in RegistrosExportados; a copy placed beside the
 * archive table is taken in by the archive's next import and then removed. The steps build on each
 * other: the same handle, exported file and scan object are used to the end, so a step moved or
 * dropped changes the counts that later checks expect.
 */
#include "dataserver/store/record_files.h"

#include <gtest/gtest.h>

#include "dataserver/store/tests/store_test_support.h"

namespace kovra::server {
namespace {

using testing::TempFolder;

TEST(RecordFiles, ARecordFileCopiedBesideATableOfTheSameFileNameJoinsThatTable) {
    TempFolder root;
    std::filesystem::create_directories(root.Path() / "Mensagens" / "Arquivadas");
    BlockTable active("KOVRAMENSCTB", root.Path() / "Mensagens" / "KovraConversas.Dat",
                      "Mensagens\\KovraConversas.Dat");
    auto handle = active.Insert("$CNV$_1", "\"a\",\"b\"", IdMode::None, 0).Handle;
    // The write gives the record identifier 77, while the file name below carries the handle, 1,
    // padded to ten digits. The two differ so that a mix-up would show.
    active.Write(handle, 77, "$CNV$_1", "\"a\",\"b\"");
    auto path = ExportRecordFile(active, *active.ByHandle(handle));
    EXPECT_EQ(path, "Mensagens\\RegistrosExportados\\KovraConversas.Dat_REG_" +
                        std::string("0000000001") + ".kreg");
    auto exported = root.Path() / "Mensagens" / "RegistrosExportados" /
                    "KovraConversas.Dat_REG_0000000001.kreg";
    ASSERT_TRUE(std::filesystem::exists(exported));

    // One scan object serves all the imports, so it must not hide a file that appears, or appears
    // again, after an earlier import.
    RecordFileScan scan;
    // The active table does not take back its own exports.
    EXPECT_TRUE(ImportRecordFiles(active, scan).empty());

    auto archived =
        root.Path() / "Mensagens" / "Arquivadas" / "KovraConversas.Dat_REG_0000000001.kreg";
    std::filesystem::copy_file(exported, archived);
    // The table's path is in lower case while the record file starts with KovraConversas.Dat: the
    // two names are matched without regard to case.
    BlockTable archive("KOVRAMENSCTB_ARQ",
                       root.Path() / "Mensagens" / "Arquivadas" / "kovraconversas.dat",
                       "Mensagens\\Arquivadas\\KovraConversas.Dat");
    // One record of its own brings the archive to 2 after the first import. The second import must
    // keep it at 2, as the key $CNV$_1 is already there.
    archive.Insert("$CNV$_0", "\"antigo\"", IdMode::None, 0);
    auto taken = ImportRecordFiles(archive, scan);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].Key, "$CNV$_1");
    EXPECT_EQ(taken[0].Id, 77);
    EXPECT_EQ(taken[0].Data, "\"a\",\"b\"");
    // A record file is used up by the import that takes it.
    EXPECT_FALSE(std::filesystem::exists(archived));
    EXPECT_EQ(archive.Count(), 2);

    // Archived again (after a change): the record is replaced, not doubled.
    active.Write(handle, 77, "$CNV$_1", "\"novo\"");
    ExportRecordFile(active, *active.ByHandle(handle));
    std::filesystem::copy_file(exported, archived,
                               std::filesystem::copy_options::overwrite_existing);
    ImportRecordFiles(archive, scan);
    EXPECT_EQ(archive.Count(), 2);
    EXPECT_EQ(archive.ByKey("$CNV$_1", false)->Data, "\"novo\"");

    RemoveExportedRecordFile(active, handle);
    EXPECT_FALSE(std::filesystem::exists(exported));
}

}  // namespace
}  // namespace kovra::server
