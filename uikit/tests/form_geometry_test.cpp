// Window geometry on real widgets: saved when a window closes, in one
// settings-file write, and restored when the same window is made again.

#include "uikit/form_geometry.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

#include "foundation/settings_file.h"
#include "foundation/testing/temp_settings_folder.h"
#include "uikit/qv_frame.h"

namespace kovra {
namespace {

// A window with two list views of the same name: one aligned to the top of a
// vertical splitter inside frame "FrameLista", one directly on the window.
struct TestWindow {
    // Each widget has window as its direct or indirect parent, so all are freed with it and the
    // raw pointers stay valid as long as the struct. Two windows built here carry the same object
    // names, which is what lets the second one find the values the first one stored.
    TestWindow() {
        window.setObjectName("TTesteGeometriaForm");
        auto* layout = new QVBoxLayout(&window);
        auto* frame = new tQvFrame(&window);
        frame->setObjectName("FrameLista");
        layout->addWidget(frame, 1);
        auto* frameLayout = new QVBoxLayout(frame);
        splitter = new QSplitter(Qt::Vertical, frame);
        frameLayout->addWidget(splitter);
        inFrame = new QTreeView(splitter);
        inFrame->setObjectName("lvItens");
        inFrame->setModel(Model(3));
        // The alignment has to be declared, as a Qt view has no such property. The first test
        // expects this list's height back along with its column widths.
        SetListViewAlign(*inFrame, ListViewAlign::kTop);
        splitter->addWidget(new QWidget(splitter));
        // With stretch 0 for the list and 1 for the filler below it, a change in window height
        // goes to the filler and the list keeps its own height.
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
        onWindow = new QTableView(&window);
        onWindow->setObjectName("lvItens");
        onWindow->setModel(Model(2));
        layout->addWidget(onWindow);
    }

    // A view does not own its model, so the window is made the parent and frees it.
    QStandardItemModel* Model(int columns) {
        auto* model = new QStandardItemModel(4, columns, &window);
        return model;
    }

    // A failed ASSERT leaves only this helper; the calling test carries on.
    void Show() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    QSplitter* splitter = nullptr;
    QTreeView* inFrame = nullptr;
    QTableView* onWindow = nullptr;
};

class FormGeometryTest : public ::testing::Test {
  protected:
    // RememberFormGeometry takes no store, so the tests' store is made the global one. Members are
    // built before this body and destroyed after the destructor's, so the global pointer never
    // outlives the store.
    FormGeometryTest() { tObjFormProperties::SetGlobal(&store); }
    ~FormGeometryTest() override { tObjFormProperties::SetGlobal(nullptr); }

    // Declared before store, so the folder is there when the store is built and is removed only
    // after the store is gone.
    TempSettingsFolder settings;
    tObjFormProperties store{"Kovra"};
};

TEST_F(FormGeometryTest, AWindowComesBackAsItWasClosedAndOneCloseWritesTheFileOnce) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Counted from the available area, so the place is valid wherever the screen begins.
    const QPoint place = screen.topLeft() + QPoint(40, 50);
    {
        TestWindow first;
        RememberFormGeometry(first.window);  // nothing stored yet
        first.Show();
        first.window.move(place);
        first.window.resize(520, 410);
        first.inFrame->header()->resizeSection(0, 111);
        first.inFrame->header()->resizeSection(1, 77);
        first.onWindow->horizontalHeader()->resizeSection(0, 66);
        first.onWindow->horizontalHeader()->resizeSection(1, 55);
        // Lets the resize reach the layout first, because the next line computes the split from
        // the splitter's height.
        QCoreApplication::processEvents();
        first.splitter->setSizes({123, first.splitter->height() - 123});
        QCoreApplication::processEvents();
        // Stops here if the layout did not grant 123, since the comparison with the second window
        // would then prove nothing.
        ASSERT_EQ(first.inFrame->height(), 123);
        const uint64_t before = SettingsFileWrites();
        first.window.close();
        // One write covers the window's place, the splitter height and the columns of both lists.
        EXPECT_EQ(SettingsFileWrites(), before + 1);
    }

    const uint64_t before = SettingsFileWrites();
    TestWindow second;
    RememberFormGeometry(second.window);
    EXPECT_EQ(SettingsFileWrites(), before);  // restoring writes nothing
    second.Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(second.window.pos(), place);
    EXPECT_EQ(second.window.size(), QSize(520, 410));
    EXPECT_EQ(second.inFrame->header()->sectionSize(0), 111);
    EXPECT_EQ(second.inFrame->header()->sectionSize(1), 77);
    EXPECT_EQ(second.inFrame->height(), 123);
    EXPECT_EQ(second.onWindow->horizontalHeader()->sectionSize(0), 66);
    EXPECT_EQ(second.onWindow->horizontalHeader()->sectionSize(1), 55);
}

TEST_F(FormGeometryTest, AStoredPlaceOffEveryScreenIsNotAppliedButTheSizeIs) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QPoint stored;
        bool applied;
    };
    // Windows are 300 wide, so a place 150 left of the edge still leaves half of one visible and
    // is accepted. QRect::bottom() is the last row inside the area, so bottom() + 1 is the first
    // row outside it.
    const std::vector<Case> cases = {
        {"on the screen", screen.topLeft() + QPoint(10, 20), true},
        {"half off to the left", screen.topLeft() + QPoint(-150, 20), true},
        {"right of every screen", QPoint(screen.right() + 500, screen.top() + 20), false},
        {"title above the screen", QPoint(screen.left() + 20, screen.top() - 300), false},
        {"below every screen", QPoint(screen.left() + 20, screen.bottom() + 1), false},
    };
    for (const Case& c : cases) {
        tClassFormProperties stored;
        stored.Left = c.stored.x();
        stored.Top = c.stored.y();
        stored.Width = 300;
        stored.Height = 200;
        // Each case overwrites the entry of the one before under the same name; going on after a
        // failed save would test the old values.
        ASSERT_TRUE(store.Save("TTesteGeometriaForm", stored, true));
        TestWindow window;
        // A known starting place, different from the stored ones, so that a position left alone
        // can be told from one applied.
        window.window.move(screen.topLeft() + QPoint(5, 6));
        // Restoring reports success even when the position is refused, because the size is still
        // taken.
        ASSERT_TRUE(RestoreForm(store, window.window)) << c.what;
        EXPECT_EQ(window.window.pos(), c.applied ? c.stored : screen.topLeft() + QPoint(5, 6))
            << c.what;
        EXPECT_EQ(window.window.size(), QSize(300, 200)) << c.what;
    }
}

TEST_F(FormGeometryTest, AMaximizedWindowKeepsItsNormalPlaceForWhenItIsRestored) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal(screen.topLeft() + QPoint(30, 40), QSize(350, 250));
    {
        TestWindow first;
        RememberFormGeometry(first.window);
        // Set before maximizing: this becomes the normal geometry, which must be saved in place of
        // the full-screen size the window has when it closes.
        first.window.setGeometry(normal);
        first.window.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first.window));
        ASSERT_TRUE(first.window.isMaximized());
        first.window.close();
    }
    TestWindow second;
    RememberFormGeometry(second.window);
    // Checked before the window is shown: restoring has already set the maximized state.
    EXPECT_TRUE(second.window.windowState() & Qt::WindowMaximized);
    second.window.showNormal();
    QCoreApplication::processEvents();
    // Leaving the maximized state must give back 350 by 250. Only the size is compared, not the
    // position.
    EXPECT_EQ(second.window.size(), normal.size());
}

TEST_F(FormGeometryTest, AWindowWithoutANameIsNeitherSavedNorRestored) {
    QWidget window;
    const uint64_t before = SettingsFileWrites();
    EXPECT_FALSE(SaveForm(store, window, false));
    EXPECT_FALSE(RestoreForm(store, window));
    // The refused save must not touch the file at all, not even to write it back unchanged.
    EXPECT_EQ(SettingsFileWrites(), before);
}

}  // namespace
}  // namespace kovra
