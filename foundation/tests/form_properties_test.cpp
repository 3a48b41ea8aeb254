// Window geometry records: the key layout, the read and write rules, and the
// matching of list views by name and owner path.

#include "foundation/form_properties.h"

#include <gtest/gtest.h>

#include "foundation/settings_file.h"
#include "foundation/testing/temp_settings_folder.h"

namespace kovra {
namespace {

// Describes a list view as a window would report it: its name, the comma-separated path of its
// owners, whether it is aligned, its height and its column widths.
ListViewState View(std::string name, std::string path, bool aligned, int32_t height,
                   std::vector<int32_t> widths) {
    return ListViewState{std::move(name), std::move(path), aligned, height, std::move(widths)};
}

class FormPropertiesTest : public ::testing::Test {
  protected:
    // Declared before the store, so the folder is in place when the store is built and outlives
    // it.
    TempSettingsFolder settings;
    // The blanks around the name are deliberate: the base path must come out with the trimmed
    // name.
    tObjFormProperties store{"  Kovra "};
};

TEST_F(FormPropertiesTest, SavingWritesTheKeyLayoutOnceAndLoadingReadsItBack) {
    EXPECT_EQ(store.BasePath(), "\\Software\\Norvane\\Forms\\Kovra\\");
    tClassFormProperties saved;
    saved.WindowState = tClassFormProperties::kMaximized;
    saved.Left = -8;
    saved.Top = 30;
    saved.Height = 480;
    saved.Width = 640;
    // The two views share a name and differ only in owner path, so the path has to tell them
    // apart. The second is not aligned, and its height of 200 is therefore stored as 0.
    saved.ListViews.CollectViews({View("lvItens", "TTesteForm,FrameLista", true, 150, {80, 0, 120}),
                                  View("lvItens", "TTesteForm", false, 200, {60})});
    const uint64_t before = SettingsFileWrites();
    ASSERT_TRUE(store.Save("TTesteForm", saved, false));
    // The window and both its list views go to disk in a single write, not one for each key.
    EXPECT_EQ(SettingsFileWrites(), before + 1);
    // Pins the layout byte for byte, since existing files depend on it: window values and widths
    // are bare numbers, while the list view's name, path and height are quoted. Names and paths
    // are stored in upper case, and a width of 0 is kept as 0.
    EXPECT_EQ(settings.FileText(),
              "[\\Software\\Norvane\\Forms\\Kovra\\TTesteForm]\n"
              "WindowState=2\nLeft=-8\nTop=30\nHeight=480\nWidth=640\n\n"
              "[\\Software\\Norvane\\Forms\\Kovra\\TTesteForm\\ListView1]\n"
              "Name=\"LVITENS\"\nFrameName=\"TTESTEFORM,FRAMELISTA\"\nHeight=\"150\"\n"
              "Width0=80\nWidth1=0\nWidth2=120\n\n"
              "[\\Software\\Norvane\\Forms\\Kovra\\TTesteForm\\ListView2]\n"
              "Name=\"LVITENS\"\nFrameName=\"TTESTEFORM\"\nHeight=\"0\"\nWidth0=60\n");

    tClassFormProperties loaded;
    // A leftover value that loading must overwrite with 640.
    loaded.Width = 1;
    // The window name is given in lower case on purpose: keys are found whatever the case.
    ASSERT_TRUE(store.Load("ttesteform", loaded));
    EXPECT_EQ(SettingsFileWrites(), before + 1);  // loading writes nothing
    EXPECT_EQ(loaded.WindowState, tClassFormProperties::kMaximized);
    EXPECT_EQ(loaded.Left, -8);
    EXPECT_EQ(loaded.Top, 30);
    EXPECT_EQ(loaded.Height, 480);
    EXPECT_EQ(loaded.Width, 640);
    ASSERT_EQ(loaded.ListViews.Count(), 2);
    const tRegListViewProp* inFrame = loaded.ListViews.FindView("LVITENS", "ttesteform,framelista");
    ASSERT_NE(inFrame, nullptr);
    EXPECT_EQ(inFrame->Height, 150);
    // Starts from widths of 5, so that a column left untouched would show.
    std::vector<int32_t> widths(3, 5);
    inFrame->Widths->ApplyWidths(widths);
    EXPECT_EQ(widths, (std::vector<int32_t>{80, 1, 120}));  // 0 restores as 1
    EXPECT_EQ(loaded.ListViews.FindView("lvItens", "TTesteForm")->Height, 0);
}

TEST_F(FormPropertiesTest, AWindowNeverSavedLoadsNothing) {
    tClassFormProperties loaded;
    loaded.Left = 5;
    EXPECT_FALSE(store.Load("TNovaForm", loaded));
    // Even a failed load clears the record: the 5 set above is gone, so a caller must not count on
    // old values surviving.
    EXPECT_EQ(loaded.Left, 0);
    // Looking up a missing window must not create the settings file.
    EXPECT_FALSE(std::filesystem::exists(settings.File()));
}

TEST_F(FormPropertiesTest, StoredListViewsAreReadByTheRules) {
    // Hand-made keys: a height that is not a number, a key without a name, a
    // gap in the numbering, widths with a gap, a list view of another window.
    settings.WriteFile(
        "[\\Software\\Norvane\\Forms\\Kovra\\W]\nLeft=3\n"
        "[\\Software\\Norvane\\Forms\\Kovra\\W\\ListView1]\n"
        "Name=\"A\"\nFrameName=\"W\"\nHeight=\"12x\"\nWidth0=10\nWidth1=20\nWidth3=40\n"
        "[\\Software\\Norvane\\Forms\\Kovra\\W\\ListView2]\nFrameName=\"W\"\nWidth0=99\n"
        "[\\Software\\Norvane\\Forms\\Kovra\\W\\ListView3]\n"
        "Name=\"B\"\nFrameName=\"W,F\"\nHeight=\" 90 \"\n"
        "[\\Software\\Norvane\\Forms\\Kovra\\W\\ListView5]\nName=\"C\"\nFrameName=\"W\"\n"
        "[\\Software\\Norvane\\Forms\\Kovra\\W2\\ListView1]\nName=\"D\"\nFrameName=\"W2\"\n");
    tClassFormProperties loaded;
    ASSERT_TRUE(store.Load("W", loaded));
    EXPECT_EQ(loaded.Left, 3);
    EXPECT_EQ(loaded.Width, 0);
    // Only A and B remain. ListView2 has no name and is passed over without ending the read,
    // whereas the missing ListView4 does end it, so C in ListView5 is not reached. D belongs to
    // W2, whose key merely begins with the same letter.
    ASSERT_EQ(loaded.ListViews.Count(), 2);
    const tRegListViewProp* a = loaded.ListViews.FindView("A", "W");
    ASSERT_NE(a, nullptr);
    // "12x" is not a number and reads as 0, while blanks around a number, as in " 90 ", are
    // accepted.
    EXPECT_EQ(a->Height, 0);
    // Widths are read until the first gap: Width2 is missing, so Width3=40 is left out.
    EXPECT_EQ(a->Widths->Count(), 2);
    EXPECT_EQ(loaded.ListViews.FindView("B", "W,F")->Height, 90);
    EXPECT_EQ(loaded.ListViews.FindView("C", "W"), nullptr);
}

TEST_F(FormPropertiesTest, SavingFewerListViewsKeepsTheOlderKeys) {
    tClassFormProperties two;
    two.ListViews.CollectViews({View("A", "W", false, 0, {10}), View("B", "W", false, 0, {20})});
    ASSERT_TRUE(store.Save("W", two, false));
    tClassFormProperties one;
    one.Left = 7;
    one.ListViews.CollectViews({View("A", "W", false, 0, {30})});
    ASSERT_TRUE(store.Save("W", one, false));
    tClassFormProperties loaded;
    ASSERT_TRUE(store.Load("W", loaded));
    EXPECT_EQ(loaded.Left, 7);
    // The second save rewrites ListView1 with width 30 and leaves ListView2 from the first save,
    // so B comes back although the window no longer reported it.
    ASSERT_EQ(loaded.ListViews.Count(), 2);
    EXPECT_EQ(loaded.ListViews.FindView("A", "W")->Widths->Find(0)->ColumnWidth, 30);
    EXPECT_EQ(loaded.ListViews.FindView("B", "W")->Widths->Find(0)->ColumnWidth, 20);

    // Skipping list views leaves their keys as they were.
    tClassFormProperties none;
    // The last argument skips the list views; the window's own values are still written, which
    // sets Left back to 0.
    ASSERT_TRUE(store.Save("W", none, true));
    ASSERT_TRUE(store.Load("W", loaded));
    EXPECT_EQ(loaded.Left, 0);
    EXPECT_EQ(loaded.ListViews.Count(), 2);
}

TEST(ListViewProps, NamesAndPathsAreTrimmedAndUpperCasedByTheSystemRule) {
    tMovListaListViewProp views;
    tRegListViewProp& added = views.FindOrAddView(" lvA\xE7\xE3o ", " Form,Quadro ");
    EXPECT_EQ(added.Name, "LVA\xE7\xE3O");  // ç and ã stay lower-case
    EXPECT_EQ(added.FrameName, "FORM,QUADRO");
    ASSERT_NE(added.Widths, nullptr);
    // Looking up the same name and path in another case must give the same record, not a second
    // one; comparing addresses proves it.
    EXPECT_EQ(&views.FindOrAddView("LVA\xE7\xE3o", "form,quadro"), &added);
    // Accents count in the match: plain letters do not find the accented name.
    EXPECT_EQ(views.FindView("lvAcao", "Form,Quadro"), nullptr);
    EXPECT_EQ(views.Count(), 1);
}

TEST(ListViewProps, CollectingKeepsHeightsOnlyOfAlignedViewsAndApplyingMatchesNameAndPath) {
    tMovListaListViewProp stored;
    stored.CollectViews({View("Lista", "W,F", true, 150, {80, 90}),
                         View("Lista", "W", false, 300, {70, 75, 60}),
                         View("Outra", "W", true, 40, {})});
    ASSERT_EQ(stored.Count(), 3);
    EXPECT_EQ(stored.FindView("Lista", "W,F")->Height, 150);
    EXPECT_EQ(stored.FindView("Lista", "W")->Height, 0);

    struct Case {
        const char* what;
        ListViewState view;
        int32_t height;
        std::vector<int32_t> widths;
    };
    // Stored heights apply when they are above 0, whatever the view's own alignment: the frame's
    // view goes from 10 to 150, while the one on the window keeps 10 because 0 was stored. Widths
    // pair up by column: two stored for three columns leave the third at 1, and a third stored
    // width for two columns is ignored. A changed name or path matches nothing.
    const std::vector<Case> cases = {
        {"in the frame", View("lista", "w,f", false, 10, {1, 1, 1}), 150, {80, 90, 1}},
        {"on the window", View("LISTA", "W", true, 10, {1, 1}), 10, {70, 75}},
        {"renamed", View("Lista2", "W", true, 10, {1}), 10, {1}},
        {"moved to another frame", View("Lista", "W,G", true, 10, {1}), 10, {1}},
        {"no columns", View("Outra", "W", false, 5, {}), 40, {}},
    };
    for (const Case& c : cases) {
        // ApplyViews changes the views in place, so each case works on its own copy.
        std::vector<ListViewState> window = {c.view};
        stored.ApplyViews(window);
        EXPECT_EQ(window[0].Height, c.height) << c.what;
        EXPECT_EQ(window[0].ColumnWidths, c.widths) << c.what;
    }
}

TEST(ColumnWidths, TheFirstRecordOfAColumnStaysAndOnlyExistingColumnsAreSet) {
    tMovListaColumnsWidth widths;
    widths.AddWidth(2, 50);
    widths.AddWidth(2, 70);
    widths.AddWidth(0, -3);
    widths.AddWidth(9, 10);
    EXPECT_EQ(widths.Count(), 3);
    std::vector<int32_t> columns = {5, 5, 5};
    widths.ApplyWidths(columns);
    // Column 0 has -3 and is raised to 1, column 1 has no record and keeps 5, and column 2 takes
    // 50 because the later 70 was ignored. The record for column 9 is counted but has no column to
    // set.
    EXPECT_EQ(columns, (std::vector<int32_t>{1, 5, 50}));
    // Collecting replaces the old records instead of adding to them, so column 2 is gone
    // afterwards.
    widths.CollectWidths({11, 22});
    ASSERT_EQ(widths.Count(), 2);
    EXPECT_EQ(widths.Find(1)->ColumnWidth, 22);
    EXPECT_EQ(widths.Find(2), nullptr);
}

}  // namespace
}  // namespace kovra
