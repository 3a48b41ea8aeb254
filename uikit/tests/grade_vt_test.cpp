// The list grid driven as a person would: keys, clicks and the search window,
// offscreen, over a data block and an ordered list.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/message_port.h"
#include "foundation/testing/recording_message_port.h"
#include "uikit/calculator_form.h"
#include "uikit/grid_buttons.h"
#include "uikit/procura_form.h"
#include "uikit/tests/grid_fixture.h"

namespace kovra {
namespace {

using namespace testing_support;

// Works the grid through events and direct calls and checks both the rows it shows and the records
// behind them. The fixture supplies a dialog, a grid and a block of eight people with codes 1 to 8
// in block order; a test sets its handlers, binds the block and shows the window before sending
// keys. Handlers receive a record and a flag, and the flag decides whether the grid goes on with
// the operation. Those that fill a block record write raw bytes, the code from offset 0 and the
// name from offset 5. The last test does the same with an ordered list of typed records.
class GradeTest : public ::testing::Test {
  protected:
    // Runs after the constructors, so a derived fixture's reversedCodes is already set when the
    // columns are made. The block is filled but not bound, which leaves a test free to add records
    // or set a sort mode first.
    void SetUp() override {
        window.setObjectName("JanelaTeste");
        auto* layout = new QVBoxLayout(&window);
        grid = new TGradeVT(&window);
        layout->addWidget(grid);
        position = new QLabel(&window);
        layout->addWidget(position);
        grid->PanelPos = position;
        SetUpColumns(*grid, reversedCodes);
        ShowPeople(*grid);
        FillPeople(block);
        window.resize(400, 300);
    }
    void Show() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        grid->setFocus();
    }
    // The null check keeps a missing selection away from Name, and the text returned for it
    // matches no person.
    std::string SelectedName() const {
        void* record = grid->SelectedRecord();
        return record == nullptr ? std::string("<none>") : tBlocoPessoas::Name(record);
    }
    // Reads column 0 in display order, so for a reversed grid this is the block's order backwards.
    std::vector<std::string> ShownNames() const {
        std::vector<std::string> names;
        for (int row = 0; row < grid->RowCount(); ++row)
            names.push_back(grid->Model().ColumnText(row, 0));
        return names;
    }
    // Clicks the middle of the section, since a press near its edge would start a column resize.
    // The section's position is in viewport coordinates, so the click goes to the viewport and not
    // to the header itself.
    void ClickHeader(int section) {
        QHeaderView* header = grid->horizontalHeader();
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header->height() / 2));
    }

    bool reversedCodes = false;
    RecordingMessagePort messages;
    // Declared after messages, so it is destroyed first and never refers to a port that is gone.
    ScopedMessagePort useMessages{messages};
    // A dialog and not a plain widget, because choosing and cancelling are checked through its
    // result.
    QDialog window;
    TGradeVT* grid = nullptr;
    QLabel* position = nullptr;
    tBlocoPessoas block;
};

TEST_F(GradeTest, ModelPassesTheItemModelTesterThroughBindSortIncludeAndDelete) {
    // Attached before the first Bind so that it watches each later change of the model. In Fatal
    // mode a broken model rule aborts the run at once.
    QAbstractItemModelTester tester(&grid->Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid->Bind(block);
    EXPECT_EQ(grid->RowCount(), 8);
    grid->SortBy(kPorNome);
    grid->OnIncluirInicio = [](void* record, bool& ok) {
        std::memcpy(static_cast<char*>(record) + 5, "ZECA", 4);
        ok = true;
    };
    grid->Ordenado = true;
    grid->Incluir();
    grid->OnDeletar = [](void*, bool& ok) { ok = true; };
    grid->SelectRow(0);
    grid->Deletar();
    // Binds again without an Unbind in between, so replacing a binding is covered as well.
    grid->Bind(block);
    grid->Unbind();
    EXPECT_EQ(grid->RowCount(), 0);
}

TEST_F(GradeTest, HeaderClicksAndShiftArrowsSortKeepingTheSelectedRecord) {
    RecordingPictures pictures;
    grid->Bind(block);
    Show();
    int before = 0, after = 0;
    grid->OnOrdenacaoAltAntes = [&] { ++before; };
    grid->OnOrdenacaoAltDepois = [&] { ++after; };
    grid->SelectRow(4);  // PEDRO
    ClickHeader(0);
    EXPECT_EQ(grid->SortMode(), kPorNome);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"ANA JO", "BENJO DOS SANTOS", "CARLA", "JO",
                                                      "JO SILVA", "JOANA", "MAJOR TOM", "PEDRO"}));
    EXPECT_EQ(SelectedName(), "PEDRO");
    // PEDRO moves from row 4 to row 7, the last by name, and the selection follows the record and
    // not the row.
    EXPECT_EQ(grid->FocusedRow(), 7);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // The panel counts from 1 and pads the row to two characters: row 7 of 8 gives " 8:8".
    EXPECT_EQ(position->text(), " 8:8");

    // The current sort column shows the key, the other sorting one the faded key.
    pictures.asked.clear();
    EXPECT_FALSE(grid->Model().headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_FALSE(grid->Model().headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_TRUE(grid->Model().headerData(2, Qt::Horizontal, Qt::DecorationRole).isNull());
    // Three columns were asked for a decoration but only two pictures requested: the column that
    // does not sort asks for none.
    EXPECT_EQ(pictures.asked, (std::vector<std::string>{"GVTCHAVE", "GVTCHAVEAPG"}));

    // A click on a column that does not sort changes nothing.
    ClickHeader(2);
    EXPECT_EQ(grid->SortMode(), kPorNome);

    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->SortMode(), kPorCodigo);
    EXPECT_EQ(SelectedName(), "PEDRO");
    // PEDRO has code 5, which is row 4 in code order.
    EXPECT_EQ(grid->FocusedRow(), 4);
    // Past the last sorting column it wraps to the first.
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->SortMode(), kPorNome);
    QTest::keyClick(grid, Qt::Key_Left, Qt::ShiftModifier);
    // Going left from the first sorting column wraps round to the last.
    EXPECT_EQ(grid->SortMode(), kPorCodigo);
}

class ReversedGradeTest : public GradeTest {
  protected:
    // Set in the constructor because SetUp reads it.
    ReversedGradeTest() { reversedCodes = true; }
};

TEST_F(ReversedGradeTest, ReversedSortShowsTheLastRecordFirst) {
    block.SetSortMode(kPorCodigo);
    grid->Bind(block);  // takes the block's own mode, shown reversed
    Show();
    EXPECT_TRUE(grid->Reversed());
    EXPECT_EQ(ShownNames().front(), "CARLA");  // code 8
    EXPECT_EQ(ShownNames().back(), "MAJOR TOM");
    grid->SelectRow(0);
    EXPECT_EQ(tBlocoPessoas::Code(grid->SelectedRecord()), 8);
    // Row r of a reversed display is record count - 1 - r, so row 0 of 8 is record 7.
    EXPECT_EQ(grid->Model().RecordIndexOfRow(0), 7);

    // Deleting rows 0 and 1 of the reversed display deletes codes 8 and 7.
    grid->OnDeletar = [](void*, bool& ok) { ok = true; };
    // Select adds row 1 to the row 0 chosen above, where a replacing flag would drop it.
    grid->selectionModel()->select(grid->Model().index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->Deletar();
    ASSERT_EQ(block.Count(), 6);
    // Codes 8 and 7 were the block's last two records, so code 6 at index 5 is now its end.
    EXPECT_EQ(tBlocoPessoas::Code(block.At(5)), 6);
    EXPECT_EQ(ShownNames().front(), "BENJO DOS SANTOS");  // code 6
}

TEST_F(GradeTest, TypingOpensTheSearchWindowAndNarrowsWholeWordsFirst) {
    QLabel searchText;
    grid->StatusBarPanelStrProcura = &searchText;
    grid->Bind(block);
    grid->SortBy(kPorNome);  // the search looks at the name column
    Show();
    // Starts on PEDRO, which holds no J, so the later move to a match cannot be a selection that
    // was already there.
    grid->SelectRow(7);
    QTest::keyClick(grid, Qt::Key_J);
    tGradeProcuraForm* procura = grid->ProcuraForm();
    ASSERT_NE(procura, nullptr);
    EXPECT_TRUE(procura->isVisible());
    EXPECT_EQ(procura->TextField()->text(), "j");
    // The letter that opened the window is already in the field and the cursor stands after it, so
    // the next key appends to it and does not replace it.
    EXPECT_EQ(procura->TextField()->cursorPosition(), 1);
    // The scan finishes while events are processed, so the matches are read only after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return procura->ScanFinished(); }));
    // Of the eight names only CARLA and PEDRO have no J.
    EXPECT_EQ(procura->Matches().size(), 6u);  // every name with a J

    QTest::keyClick(procura->TextField(), Qt::Key_O);
    ASSERT_TRUE(QTest::qWaitFor([&] { return procura->ScanFinished(); }));
    std::vector<std::string> listed;
    for (const ProcuraMatch& match : procura->Matches())
        listed.push_back(match.Text);
    // The three names with JO as a whole word come first, then JOANA, which begins with it. MAJOR
    // TOM, with JO at offset 2, comes before BENJO DOS SANTOS, with it at offset 3, although by
    // name the order would be the other way round.
    EXPECT_EQ(listed, (std::vector<std::string>{"JO", "JO SILVA", "ANA JO", "JOANA", "MAJOR TOM",
                                                "BENJO DOS SANTOS"}));
    EXPECT_EQ(procura->MatchList()->model()->rowCount(), 6);
    // The first match is selected in the grid, and the text shows in its panel.
    EXPECT_EQ(SelectedName(), "JO");
    EXPECT_EQ(searchText.text(), "jo");

    QTest::keyClick(procura->TextField(), Qt::Key_Down);
    EXPECT_EQ(SelectedName(), "JO SILVA");
    QTest::keyClick(procura->TextField(), Qt::Key_Down);
    // The arrows walk the match list and not the grid: by name ANA JO is the first row, far above
    // JO SILVA, but here it is the next match.
    EXPECT_EQ(SelectedName(), "ANA JO");
    QTest::keyClick(procura->TextField(), Qt::Key_Up);
    EXPECT_EQ(SelectedName(), "JO SILVA");

    // Narrowing further leaves only the whole word.
    QTest::keyClicks(procura->TextField(), " s");
    ASSERT_TRUE(QTest::qWaitFor([&] { return procura->ScanFinished(); }));
    // The text is now "jo s". BENJO DOS SANTOS drops out because a D follows the space after its
    // JO.
    ASSERT_EQ(procura->Matches().size(), 1u);
    EXPECT_EQ(SelectedName(), "JO SILVA");

    // Moving in the grid empties the search-text panel.
    QTest::keyClick(procura->TextField(), Qt::Key_Return);
    EXPECT_FALSE(procura->isVisible());
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_TRUE(searchText.text().isEmpty());
}

TEST_F(GradeTest, SearchOfTheNameColumnWhenSortedByName) {
    grid->Bind(block);
    Show();
    grid->SortBy(kPorNome);
    // The column searched follows the sort order, so what a typed key looks for depends on the
    // last SortBy.
    EXPECT_EQ(grid->SearchColumn(), 0);
    grid->SortBy(kPorCodigo);
    EXPECT_EQ(grid->SearchColumn(), 1);
    // By code: typing 7 finds the row whose code column holds 7.
    QTest::keyClick(grid, Qt::Key_7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->ProcuraForm()->ScanFinished(); }));
    // A digit opens the search as a letter does, and 7 occurs in only one of the codes 1 to 8.
    EXPECT_EQ(SelectedName(), "JO SILVA");
}

// A load during a request's wait may shrink the block under the grid: rows
// past its end show nothing (no read past the block) and the grid takes the
// new count once the event loop runs.
TEST_F(GradeTest, BlockThatShrankUnderTheGridIsNeverReadPastItsEnd) {
    grid->Bind(block);
    Show();
    grid->SelectRow(7);
    // The block shrinks without the grid being told, so the model still counts eight rows and
    // index(7, 0) below is valid although its record is gone.
    block.Resize(3);
    block.SetCapacity(3);  // the storage past the records is gone
    EXPECT_TRUE(
        grid->Model().data(grid->Model().index(7, 0), Qt::DisplayRole).toString().isEmpty());
    // The focused row lies past the block's end, so the answer is null and not a stale pointer.
    EXPECT_EQ(grid->SelectedRecord(), nullptr);
    // Paints at once, before the event loop has run, so the drawing code also meets the outdated
    // row count.
    grid->viewport()->repaint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->RowCount() == 3; }));
    // Row 7 no longer exists, so the focus falls back to the last of the three rows.
    EXPECT_EQ(grid->FocusedRow(), 2);
    EXPECT_EQ(SelectedName(), "ANA JO");
    EXPECT_EQ(position->text(), " 3:3");
}

TEST_F(GradeTest, DeletesSelectedRowsInRunsAndSelectsTheRowAtTheLastPlace) {
    // Raises the block to 12 records, so that rows remain below the last one deleted.
    for (int32_t code = 9; code <= 12; ++code)
        block.Add(code, "EXTRA " + std::to_string(code));
    grid->Bind(block);
    Show();
    int deleted = 0, changed = 0;
    grid->OnDeletar = [](void*, bool& ok) { ok = true; };
    grid->OnDeletado = [&] { ++deleted; };
    grid->OnGradeAlterada = [&] { ++changed; };
    // Rows 2, 3 and 7 make two runs, 2 to 3 and 7 alone. Removing the first run moves the rows
    // after it, so the result is right only if the second is still taken by its old place.
    grid->SelectRow(2);
    for (int row : {3, 7})
        grid->selectionModel()->select(grid->Model().index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(block.Count(), 9);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"MAJOR TOM", "JOANA", "PEDRO",
                                                      "BENJO DOS SANTOS", "JO SILVA", "EXTRA 9",
                                                      "EXTRA 10", "EXTRA 11", "EXTRA 12"}));
    // The last deleted place was 7, and with nine rows left that row exists and holds EXTRA 11.
    EXPECT_EQ(grid->FocusedRow(), 7);
    // The handlers run once for the whole operation, not once for each of the three rows.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(changed, 1);

    // Fewer rows left than the old place: the last row.
    grid->SelectRow(5);
    // Row 8 is added before 6 and 7, so the selection is built out of row order and the grid
    // cannot rely on that order.
    grid->selectionModel()->select(grid->Model().index(8, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    for (int row : {6, 7})
        grid->selectionModel()->select(grid->Model().index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->Deletar();
    EXPECT_EQ(block.Count(), 5);
    // Four of nine rows went, leaving rows 0 to 4; the old place is past the end, so the last row
    // takes the focus.
    EXPECT_EQ(grid->FocusedRow(), 4);

    // Refused: nothing goes.
    grid->OnDeletar = [](void*, bool& ok) { ok = false; };
    grid->Deletar();
    EXPECT_EQ(block.Count(), 5);
}

TEST_F(GradeTest, IncludeRunsItsDecisionsAndStoresAtTheSortedPlace) {
    grid->Bind(block);
    grid->SortBy(kPorNome);
    grid->Ordenado = true;
    Show();
    // Stays -1 unless OnIncluido runs, which shows that a refused or failed include does not
    // announce a row.
    int included = -1;
    grid->OnIncluido = [&](int row) { included = row; };
    // Refused, and failing: nothing is stored.
    grid->OnIncluirInicio = [](void*, bool& ok) { ok = false; };
    QTest::keyClick(grid, Qt::Key_Insert);
    // The exception has to be caught inside the include, as the test goes on to check that the
    // block still holds eight records.
    grid->OnIncluirInicio = [](void*, bool&) { throw std::runtime_error("no"); };
    grid->Incluir();
    EXPECT_EQ(block.Count(), 8);
    EXPECT_EQ(included, -1);

    grid->OnIncluirInicio = [](void* record, bool& ok) {
        const int32_t code = 50;
        std::memcpy(record, &code, 4);
        // Copies the six letters without a terminator; the bytes after them are left as they were.
        std::memcpy(static_cast<char*>(record) + 5, "DANIEL", 6);
        ok = true;
    };
    // Runs after the record has been stored, so a changed name can make its place wrong and the
    // grid must sort it in again.
    grid->OnIncluirFim = [](void* record, bool& ok) {
        std::memcpy(static_cast<char*>(record) + 5, "ZULMIRA", 7);
        ok = true;
    };
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(block.Count(), 9);
    // Stored after CARLA, then renamed by OnIncluirFim and moved to the end.
    EXPECT_EQ(ShownNames().back(), "ZULMIRA");
    EXPECT_EQ(SelectedName(), "ZULMIRA");
    // DANIEL first belongs at row 3, after CARLA, but the row reported is the final one, 8.
    EXPECT_EQ(included, 8);

    // Switching the operation off stops the key even though both handlers would still agree.
    grid->OpIncluir = false;
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(block.Count(), 9);
}

TEST_F(GradeTest, ChangeEditsACopyAndWritesItBackOnlyOnYes) {
    grid->Bind(block);
    grid->SortBy(kPorNome);
    grid->Ordenado = true;
    Show();
    grid->SelectRow(0);  // ANA JO
    // Writes into the record it is given and then says no. The name on show stays ANA JO only
    // because those bytes were a copy.
    grid->OnAlterar = [](void* record, bool& ok) {
        std::memcpy(static_cast<char*>(record) + 5, "XX", 2);
        ok = false;
    };
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(ShownNames().front(), "ANA JO");

    int changedRow = -1;
    grid->OnAlterado = [&](int row) { changedRow = row; };
    grid->OnAlterar = [](void* record, bool& ok) {
        // Overwrites just the first three letters, so ANA JO becomes ZZZ JO and sorts last.
        std::memcpy(static_cast<char*>(record) + 5, "ZZZ", 3);
        ok = true;
    };
    // visualRect gives viewport coordinates, so the clicks go to the viewport. The rectangle is
    // reused below, as row 0 keeps its place whichever record it shows.
    const QRect row0 = grid->visualRect(grid->Model().index(0, 0));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, row0.center());
    EXPECT_EQ(ShownNames().back(), "ZZZ JO");
    EXPECT_EQ(SelectedName(), "ZZZ JO");
    // The row reported is where the record ended up after sorting, not row 0 where it was edited.
    EXPECT_EQ(changedRow, 7);

    // The owner's double-click handler takes the double click.
    int ownHandler = -1;
    grid->OnDblClick = [&](int row) { ownHandler = row; };
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, row0.center());
    EXPECT_EQ(ownHandler, 0);
    // BENJO DOS SANTOS leads since ANA JO was renamed. It is unchanged although OnAlterar is still
    // set, so the double click did not also start an edit.
    EXPECT_EQ(ShownNames().front(), "BENJO DOS SANTOS");
}

TEST_F(GradeTest, CheckBoxesShowTheRecordsBooleanAndChangeTogglesIt) {
    // Hands back a pointer into the record itself, so the grid can both read the mark and toggle
    // it in place.
    grid->OnRetornaCheckBoxBoolean = [](void* record, bool*& boolean) {
        boolean = tBlocoPessoas::Checked(record);
    };
    grid->SetCheckboxes(true);
    grid->Bind(block);
    Show();
    const QModelIndex first = grid->Model().index(0, 0);
    // The kit's check pictures, and no second check mark of the view's own.
    const QPixmap empty = grid->Model().data(first, Qt::DecorationRole).value<QPixmap>();
    EXPECT_FALSE(empty.isNull());
    EXPECT_FALSE(grid->Model().data(first, Qt::CheckStateRole).isValid());
    grid->SelectRow(0);
    // No OnAlterar is set: with check boxes on, Enter toggles the boolean without an edit handler.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(*tBlocoPessoas::Checked(block.At(0)));
    const QPixmap ticked = grid->Model().data(first, Qt::DecorationRole).value<QPixmap>();
    // Compared as images because QPixmap has no comparison of contents.
    EXPECT_NE(ticked.toImage(), empty.toImage());
    {
        RecordingPictures pictures;
        EXPECT_FALSE(grid->Model().data(first, Qt::DecorationRole).isNull());
        EXPECT_EQ(pictures.asked, (std::vector<std::string>{"GVTCHECKEDBOX"}));
    }
    // A picture source without the check pictures: the view's own check mark.
    SetGradePictureSource([](std::string_view, int, const QColor&) { return QPixmap(); });
    EXPECT_EQ(grid->Model().data(first, Qt::CheckStateRole).toInt(), Qt::Checked);
    // The picture source is set by a free function and not on this grid, so it is put back for the
    // tests that follow.
    SetGradePictureSource(nullptr);
}

TEST_F(GradeTest, ChooserGridConfirmsWithEnterAndEscapeCancels) {
    grid->Bind(block);
    grid->OpMenu = true;
    int changes = 0;
    // Counts edits, so that the 0 checked below shows Enter confirmed the choice and did not open
    // the record for changing.
    grid->OnAlterar = [&](void*, bool& ok) { ++changes, ok = true; };
    Show();
    grid->SelectRow(1);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(changes, 0);

    // The first Enter closed the dialog, so it is shown again before Escape is tried.
    Show();
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_F(GradeTest, ButtonBarRunsTheGridsOperations) {
    // Lives on the stack although window is its parent. It is destroyed at the end of the test,
    // before the window, and a Qt child leaves its parent when destroyed, so it is not deleted
    // twice.
    tGradeVirtualOp bar(&window);
    bar.SetGradeVT(grid);
    grid->Bind(block);
    Show();
    // isVisibleTo tells whether a button is hidden within the window, whatever the state of the
    // window itself.
    EXPECT_TRUE(bar.Button(gvtbOk)->isVisibleTo(&window));
    EXPECT_FALSE(bar.Button(gvtbCancel)->isVisibleTo(&window));
    EXPECT_FALSE(bar.Button(gvtbAtualizar)->isVisibleTo(&window));
    // The value is a bit mask: all buttons with the delete bit cleared.
    bar.SetBotoesAbilitados(tGradeVirtualOp::kTodos & ~tGradeVirtualOp::Botao(gvtbDeletar));
    EXPECT_FALSE(bar.Button(gvtbDeletar)->isEnabled());

    grid->OnIncluirInicio = [](void* record, bool& ok) {
        std::memcpy(static_cast<char*>(record) + 5, "NOVO", 4);
        ok = true;
    };
    QTest::mouseClick(bar.Button(gvtbIncluir), Qt::LeftButton);
    EXPECT_EQ(block.Count(), 9);
    QTest::mouseClick(bar.Button(gvtbOk), Qt::LeftButton);
    // The bar's OK button closes the grid's dialog as accepted.
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(GradeTest, F3OpensTheCalculator) {
    grid->Bind(block);
    Show();
    QTest::keyClick(grid, Qt::Key_F3);
    tCalculadoraForm* calculator = grid->CalculadoraForm();
    ASSERT_NE(calculator, nullptr);
    EXPECT_TRUE(calculator->isVisible());
    QTest::keyClicks(calculator, "12+30");
    QTest::keyClick(calculator, Qt::Key_Return);
    EXPECT_EQ(calculator->DisplayText(), "42");
    // The clear key is found by its object name, so renaming that button would make this lookup
    // return null.
    QTest::mouseClick(calculator->findChild<QPushButton*>("TeclaLimpar"), Qt::LeftButton);
    EXPECT_EQ(calculator->DisplayText(), "0");
}

TEST(GradeListaTest, BindsAnOrderedListAndSortsIt) {
    tMovListaPessoas list;
    int32_t code = 1;
    for (const std::string& name : PeopleNames())
        list.AddCopy({code++, name});
    // Declared after the list, so the grid is destroyed while the list it is bound to still
    // exists.
    TGradeVT grid;
    SetUpColumns(grid);
    // The list holds typed records, so a handler supplies the texts: Caption fills column 0 and
    // SubItems the columns after it.
    grid.OnItemProperties = [](void* record, tGradeItem& item) {
        const auto* person = static_cast<const tRegPessoa*>(record);
        item.Caption = person->Name;
        item.SubItems = {std::to_string(person->Code)};
    };
    QAbstractItemModelTester tester(&grid.Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.Bind(list);
    grid.SelectRow(2);  // ANA JO
    grid.SortBy(kPorNome);
    // NodeAt counts from 1. The list itself has been put in order, not just the display.
    EXPECT_EQ(list.NodeAt(1)->Name, "ANA JO");
    EXPECT_EQ(grid.FocusedRow(), 0);
    EXPECT_EQ(grid.Model().ColumnText(7, 0), "PEDRO");

    grid.Ordenado = true;
    grid.OnIncluirInicio = [](void* record, bool& ok) {
        // The record is a real tRegPessoa here, so the name is assigned as a member and not copied
        // in as bytes.
        static_cast<tRegPessoa*>(record)->Name = "BRUNO";
        ok = true;
    };
    grid.Incluir();
    // BRUNO sorts after ANA JO and BENJO DOS SANTOS, which is node 3 counted from 1 and grid row 2
    // counted from 0.
    EXPECT_EQ(list.NodeAt(3)->Name, "BRUNO");
    EXPECT_EQ(grid.FocusedRow(), 2);
}

}  // namespace
}  // namespace kovra
