// Database handles on the demo office's raw tables.

#include <gtest/gtest.h>

#include "dataclient/database_handle.h"
#include "dataclient/handle_list.h"
#include "dataclient/server_error.h"
#include "tests/dataclient/real_server_fixture.h"

namespace kovra::testing_support {
namespace {

// Takes database handles through creation, opening, reading and closing against a live server, and
// checks what happens when a table, a handle or the connection is missing. TableHandle counts the
// callbacks made on it, so a test can tell which stages ran. The tests pass arrays of handles to
// the client: CreateHandles gives them their numbers, OpenHandles makes them ready to read, and
// Seek then sets where ReadRecords starts. The client keeps its own list of handles, and that list
// ends with the connection.
class TableHandle : public tClienteBD {
  public:
    TableHandle(TCD& client, const char* table, char** pointer = nullptr)
        : tClienteBD(&client, table, pointer, std::string("  ") + table + " ") {}
    void Opened() override { ++opened; }
    void OpenedSecondStep() override { ++secondStep; }
    void Closing() override { ++closing; }
    void Released() override { ++released; }
    int opened = 0, secondStep = 0, closing = 0, released = 0;
};

class RealHandlesTest : public RealServerFixture {
  protected:
    RealHandlesTest() : RealServerFixture({true, {}}) {}
    void SetUp() override { ASSERT_TRUE(Connect()); }
};

TEST_F(RealHandlesTest, CreateOpenReadAndCloseSeveralTablesAtOnce) {
    char* companyRecord = nullptr;
    TableHandle companies(client, "EMPRESAS", &companyRecord);
    TableHandle users(client, "USUARIOS");
    TableHandle access(client, "USUARIOEMPRESAS");
    // The null entry checks that gaps are skipped: four elements give three handles in the
    // client's list.
    tClienteBD* handles[] = {&companies, nullptr, &users, &access};
    client.CreateHandles(handles);
    EXPECT_GT(companies.Handle(), 0);
    EXPECT_GT(access.Handle(), 0);
    EXPECT_EQ(client.Handles().Count(), 3);
    ASSERT_TRUE(client.OpenHandles(handles));
    EXPECT_EQ(companies.opened, 1);
    EXPECT_EQ(companies.secondStep, 1);
    EXPECT_GT(companies.RecordSize(), 0);
    // The pointer given to the constructor follows the record buffer: it is set by opening and is
    // null again after closing.
    EXPECT_EQ(companyRecord, companies.Record());
    const int32_t total = companies.RecordCount();
    ASSERT_GT(total, 0);

    // Walking the table in reads of 4 sees every record once.
    ASSERT_TRUE(companies.Seek(0));
    int32_t seen = 0;
    // The position moves on by what was read, so the last read may return fewer than 4 and the one
    // after it returns 0.
    for (int32_t got; (got = companies.ReadRecords(4)) > 0;) {
        EXPECT_LE(got, 4);
        EXPECT_EQ(companies.Records.Count(), got);
        EXPECT_EQ(companies.Records.RecordSize(), companies.RecordSize());
        seen += got;
        // Stops the loop if the position ever failed to advance, which would otherwise read the
        // same records for ever.
        ASSERT_LE(seen, total);
    }
    EXPECT_EQ(seen, total);
    EXPECT_EQ(companies.Position(), total);

    ASSERT_TRUE(companies.Seek(1));
    ASSERT_EQ(companies.ReadRecords(1), 1);
    // LoadRecord counts within the block just read, not within the table: table record 1 is block
    // record 0, and 1 is already out of range.
    ASSERT_TRUE(companies.LoadRecord(0));
    EXPECT_EQ(std::string(companies.Record(), companies.RecordSize()),
              std::string(companies.Records.At(0), companies.RecordSize()));
    EXPECT_FALSE(companies.LoadRecord(1));

    const int32_t before = client.RequestCounter();
    EXPECT_EQ(companies.ReadRecords(0), 0);
    EXPECT_EQ(client.RequestCounter(), before);

    tMovListaAtualizacaoBD list(1);
    EXPECT_EQ(access.ReadByIndex("USUARIO", "4", list), 4);
    EXPECT_EQ(list.NodeAt(1)->Record.size(), static_cast<size_t>(access.RecordSize()));
    tRegCdHandle* entry = client.Handles().Find(access.Handle());
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->FileInfo->Find("usuario"), nullptr);
    EXPECT_GT(companies.FileDateTime(), 40000.0);

    client.CloseHandles(handles);
    EXPECT_EQ(companies.closing, 1);
    EXPECT_EQ(companies.released, 1);
    EXPECT_EQ(companyRecord, nullptr);
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(RealHandlesTest, AnUnknownTableIsNamedByItsCaption) {
    TableHandle missing(client, "NAOEXISTE");
    tClienteBD* handles[] = {&missing};
    EXPECT_THROW(client.CreateHandles(handles), EServidorDadosError);
    ASSERT_EQ(messages.Entries().size(), 1u);
    const std::string text = messages.Entries().front().Text;
    // Tests the prefix alone, because the text after it comes from the failure itself.
    EXPECT_EQ(text.rfind("Cria\xE7\xE3o de Handles para Base de Dados\r\r", 0), 0u) << text;
}

TEST_F(RealHandlesTest, AHandleTheClientDoesNotKnowIsRefusedBeforeSending) {
    TableHandle companies(client, "EMPRESAS");
    // Gives the object a number without CreateHandles, so the client's list has no entry for it.
    companies.SetHandle(999);
    const int32_t before = client.RequestCounter();
    EXPECT_THROW(companies.Seek(0), EServidorDadosError);
    EXPECT_EQ(client.RequestCounter(), before);
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{
                  "E:Seek (Handle 999)\r\rHandle n\xE3o encontrado na lista do cliente de dados"});
    EXPECT_THROW(companies.RecordCount(), EServidorDadosError);
}

TEST_F(RealHandlesTest, HandlesBelongToTheirConnection) {
    TableHandle companies(client, "EMPRESAS");
    tClienteBD* handles[] = {&companies};
    client.CreateHandles(handles);
    ASSERT_TRUE(client.OpenHandles(handles));
    client.Deactivate();
    EXPECT_EQ(client.Handles().Count(), 0);
    // Deactivating also resets the number held by the object, so it cannot be used on a later
    // connection.
    EXPECT_EQ(companies.Handle(), 0);
    EXPECT_FALSE(companies.Seek(0));  // not connected: nothing, no message

    ASSERT_TRUE(Connect());
    client.CreateHandles(handles);
    ASSERT_GT(companies.Handle(), 0);
    ASSERT_TRUE(client.OpenHandles(handles));
    ASSERT_TRUE(companies.Seek(0));
    EXPECT_GT(companies.ReadRecords(2), 0);
    EXPECT_TRUE(messages.Entries().empty());
}

}  // namespace
}  // namespace kovra::testing_support
