// The list grid over a record-block table of a real data server: include,
// change and delete reach the server first, and a refusal there shows the
// server's message and leaves the grid and the block as they were.
#include <gtest/gtest.h>

#include <QTest>

#include "dataclient/record_header.h"
#include "tests/dataclient/real_server_fixture.h"
#include "tests/dataclient/test_table.h"
#include "uikit/grade_vt.h"

namespace kovra::testing_support {
namespace {

namespace rh = record_header;
using Row = TestTable::Row;

// Every test starts with the records ALFA, BETA and DELTA on a real server, loaded sorted by key
// and bound to the grid. GridRows and ServerRows both give "key=name" strings, so comparing them
// shows whether the grid and the server still agree after an operation.
class GridServerTest : public RealServerFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(table.OpenFile());
        for (const char* key : {"ALFA", "BETA", "DELTA"}) {
            Row row(key, std::string("nome ") + key, 1);
            ASSERT_TRUE(table.Insert(row.data(), 2, false, false));
        }
        table.SetSortMode(1);
        ASSERT_TRUE(table.Load(true));
        grid.SetColumns({{1, "Chave", 100}, {2, "Nome", 200}});
        grid.InfoColunas.Add(1, 1);
        // Caption feeds column 0 and the first sub-item column 1, the two columns GridRows reads
        // back.
        grid.OnItemProperties = [](void* record, tGradeItem& item) {
            const char* bytes = static_cast<const char*>(record);
            item.Caption = std::string(rh::Key(bytes));
            item.SubItems = {std::string(TestTable::Name(bytes))};
        };
        grid.Ordenado = true;
        grid.Bind(table);
    }

    // The server's records, read by a table of their own.
    std::vector<std::string> ServerRows() {
        // A separate table loads its own rows, so a change that reached only the grid's block
        // shows up as a difference.
        TestTable reader(client);
        // EXPECT, because a fatal ASSERT returns without a value and compiles only in a void
        // function.
        EXPECT_TRUE(reader.OpenFile("Testes\\Teste.Dat", true));
        reader.SetSortMode(1);
        std::vector<std::string> rows;
        for (int32_t i = 0; i < reader.Count(); ++i)
            rows.push_back(std::string(rh::Key(reader.At(i))) + "=" +
                           std::string(TestTable::Name(reader.At(i))));
        return rows;
    }
    std::vector<std::string> GridRows() {
        std::vector<std::string> rows;
        for (int row = 0; row < grid.RowCount(); ++row)
            rows.push_back(grid.Model().ColumnText(row, 0) + "=" + grid.Model().ColumnText(row, 1));
        return rows;
    }

    // Declared before the grid so that it is destroyed after it: the grid stays bound to this
    // table until its own end.
    TestTable table{client};
    TGradeVT grid;
};

void SetKeyAndName(void* record, const char* key, const char* name) {
    rh::SetKey(static_cast<char*>(record), key);
    rh::SetCountedText(static_cast<char*>(record) + TestTable::kNameOffset, name, 40);
}

// CHARLIE sorts between BETA and DELTA, so the new row and the focus are both expected at row 2,
// not at the end.
TEST_F(GridServerTest, IncludeInsertsOnTheServerFirst) {
    grid.OnIncluirInicio = [](void* record, bool& ok) {
        SetKeyAndName(record, "CHARLIE", "nome novo");
        ok = true;
    };
    grid.Incluir();
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"ALFA=nome ALFA", "BETA=nome BETA",
                                                    "CHARLIE=nome novo", "DELTA=nome DELTA"}));
    EXPECT_EQ(grid.FocusedRow(), 2);
    EXPECT_GT(rh::Handle(table.At(2)), 0);
    EXPECT_GT(rh::Id(table.At(2)), 0);  // the server gave the identifier
    EXPECT_EQ(ServerRows(), GridRows());
    EXPECT_TRUE(messages.Entries().empty());
}

// The handler accepts the record, so the refusal can come only from the server, where the key BETA
// exists already. Focus must stay on row 1, selected beforehand, and OnIncluido must not fire.
TEST_F(GridServerTest, IncludeRefusedByTheServerShowsItsMessageAndStoresNothing) {
    grid.SelectRow(1);
    grid.OnIncluirInicio = [](void* record, bool& ok) {
        SetKeyAndName(record, "BETA", "repetida");
        ok = true;
    };
    int included = 0;
    grid.OnIncluido = [&](int) { ++included; };
    grid.Incluir();
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.FocusedRow(), 1);
    EXPECT_EQ(included, 0);
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].Kind, 'E');
    // The text shown to the user is the one the table keeps in its status; the next check rules
    // out that both are merely empty.
    EXPECT_EQ(messages.Entries()[0].Text, table.Status.Message);
    EXPECT_FALSE(table.Status.Message.empty());
    EXPECT_EQ(ServerRows().size(), 3u);
}

// Renaming ALFA to ZULU moves the row from 0 to 2, and OnAlterado must report the new position.
TEST_F(GridServerTest, ChangeWritesTheServerFirstAndMovesTheRowToItsPlace) {
    grid.SelectRow(0);
    grid.OnAlterar = [](void* record, bool& ok) {
        SetKeyAndName(record, "ZULU", "mudado");
        ok = true;
    };
    int changedRow = -1;
    grid.OnAlterado = [&](int row) { changedRow = row; };
    grid.Alterar();
    EXPECT_EQ(GridRows(),
              (std::vector<std::string>{"BETA=nome BETA", "DELTA=nome DELTA", "ZULU=mudado"}));
    EXPECT_EQ(changedRow, 2);
    EXPECT_EQ(ServerRows(), GridRows());
    EXPECT_TRUE(messages.Entries().empty());
}

// The working copy is read again from the server: a record that another
// workstation deleted cannot be changed, and the grid stays as it was.
TEST_F(GridServerTest, ChangeOfARecordGoneFromTheServerShowsTheErrorAndChangesNothing) {
    OtherClient other(*this);
    TestTable elsewhere(other.client);
    ASSERT_TRUE(elsewhere.OpenFile("Testes\\Teste.Dat", true));
    // The handle read by the first client names the same record for the second one. The grid's own
    // block still holds BETA after this delete.
    ASSERT_TRUE(elsewhere.Delete(rh::Handle(table.At(1)), true, true));

    grid.SelectRow(1);
    bool asked = false;
    grid.OnAlterar = [&](void*, bool& ok) { asked = true, ok = true; };
    grid.Alterar();
    // The failure comes before OnAlterar, so the user is not asked to edit a record that is gone.
    EXPECT_FALSE(asked);
    EXPECT_EQ(GridRows(),
              (std::vector<std::string>{"ALFA=nome ALFA", "BETA=nome BETA", "DELTA=nome DELTA"}));
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].Kind, 'E');
}

TEST_F(GridServerTest, DeleteRemovesTheSelectedRowsOnTheServer) {
    grid.OnDeletar = [](void*, bool& ok) { ok = true; };
    grid.SelectRow(0);
    // Select without Clear adds row 1 to the selection and keeps row 0, so one Deletar removes
    // ALFA and BETA. DELTA then moves up to row 0 and takes the focus.
    grid.selectionModel()->select(grid.Model().index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.Deletar();
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"DELTA=nome DELTA"}));
    EXPECT_EQ(ServerRows(), GridRows());
    EXPECT_EQ(grid.FocusedRow(), 0);
    EXPECT_TRUE(messages.Entries().empty());
}

// Reload returns false while nothing has changed on the server and true once the other client has
// inserted GAMA, which sorts after DELTA and lands at row 3.
TEST_F(GridServerTest, ReloadTakesRowsAddedElsewhere) {
    EXPECT_FALSE(grid.Reload());
    OtherClient other(*this);
    TestTable elsewhere(other.client);
    ASSERT_TRUE(elsewhere.OpenFile());
    Row row("GAMA", "outra", 3);
    ASSERT_TRUE(elsewhere.Insert(row.data(), 2, false, false));
    EXPECT_TRUE(grid.Reload());
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Model().ColumnText(3, 0), "GAMA");
}

}  // namespace
}  // namespace kovra::testing_support
