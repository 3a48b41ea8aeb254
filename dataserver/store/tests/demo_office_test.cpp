// The demo office as a client reads it: raw tables byte for byte, access
// settings, and the record-block tables with their data texts.
#include <gtest/gtest.h>

#include "dataclient/codec/text_lines.h"
#include "dataserver/store/record_layouts.h"
#include "dataserver/store/tests/store_test_support.h"
#include "foundation/comma_list.h"
#include "foundation/number_text.h"

namespace kovra::server {
namespace {

using testing::DirectClient;
using testing::TempFolder;
namespace rq = kovra::requests;

// Reads a demo office, built once for the suite, back through the service and compares it with
// fixed expected values. Each test gets its own service and session over the shared folder, so a
// change one test made on disk would reach the next. ReadAll pages through a raw table by handle,
// ReadText fetches a small file, and Load enters a record-block table and parses its first rows.
// Row counts are asserted before rows are indexed, since a short list would otherwise be read past
// its end.
class DemoOfficeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        ASSERT_EQ(CreateDemoOffice(folder_->Path()), "");
    }
    static void TearDownTestSuite() { delete folder_; }

    // Rewinds the table, then asks for up to 200 records at a time until a reply brings none. The
    // size must be that table's record length: record i is cut at i * size, so a wrong size shifts
    // every record after the first. The pieces are copied into strings and outlive the reply.
    std::vector<std::string> ReadAll(int handle, int size) {
        std::vector<std::string> records;
        client_.Send(rq::Seek(handle, 0));
        for (;;) {
            auto reply = client_.Send(rq::Read(handle, 200));
            FilePositionReply parsed;
            EXPECT_EQ(ParseFilePositionReply(reply.Data, parsed), CodecError::None);
            if (parsed.RecordsInReply == 0) break;
            for (int i = 0; i < parsed.RecordsInReply; ++i) {
                records.emplace_back(parsed.Records.substr(i * size, size));
            }
        }
        return records;
    }

    // One read of at most 524288 bytes, so a longer file would come back cut. The text is limited
    // to Result and copied before the close request.
    std::string ReadText(std::string_view path) {
        std::string storage;
        auto opened = client_.File(rq::AIOpen(path), storage);
        EXPECT_GT(opened.Result, 0) << path;
        auto read = client_.File(rq::AIRead(opened.Result, 524288), storage);
        std::string text(read.Data.substr(0, read.Result));
        client_.Send(rq::AIClose(opened.Result));
        return text;
    }

    // The table must be entered before its index can be selected and read. Rows are asked for from
    // position 0 with a limit of 100; expectations on row 0 depend on the selected order.
    std::vector<BlockLineRecord> Load(const char* table, const char* file) {
        client_.Enter(table, file);
        client_.Block(rq::BCSelChaveIndexada(table, true));
        return ParseBlockLines(client_.Block(rq::BCIndexReadBlock(table, 0, 100)).Body);
    }

    // Null until SetUpTestSuite has run. The service_ initializer dereferences it, so no fixture
    // object may exist before that or after TearDownTestSuite.
    static TempFolder* folder_;
    OfficeService service_{folder_->Path()};
    DirectClient client_{service_, 1};
};

TempFolder* DemoOfficeTest::folder_ = nullptr;

TEST_F(DemoOfficeTest, CompaniesCarryNamesValidCnpjAndFantasyNames) {
    auto companies = ReadAll(1, layout::kCompanySize);
    ASSERT_EQ(companies.size(), 12u);
    for (const auto& record : companies) {
        // The first byte is 1 in a live company record; the users test expects 0 there for a
        // deleted one.
        EXPECT_EQ(record[0], 1);
        auto cnpj = layout::ReadCountedAt(record, layout::kCompanyIdentifier);
        // Fatal on purpose: the loops below index up to position 13.
        ASSERT_EQ(cnpj.size(), 14u);
        // Both check digits of a CNPJ.
        for (int length : {12, 13}) {
            int sum = 0;
            // Weights run 2 to 9 from the right and start over: for length 12 they are
            // 5,4,3,2,9,8,7,6,5,4,3,2, for length 13 a 6 comes in front. The second pass includes
            // the first check digit.
            for (int i = 0; i < length; ++i) {
                int weight = (length - 1 - i) % 8 + 2;
                sum += (cnpj[i] - '0') * weight;
            }
            // Remainders 0 and 1 would give 11 and 10, which are no digits, so they become 0. A
            // remainder of 4 gives 7.
            int digit = sum % 11 < 2 ? 0 : 11 - sum % 11;
            EXPECT_EQ(cnpj[length] - '0', digit) << cnpj;
        }
    }
    EXPECT_EQ(layout::ReadCountedAt(companies[0], layout::kCompanyName), "PADARIA BOM SABOR LTDA");
    EXPECT_EQ(layout::ReadCountedAt(companies[0], layout::kCompanyFantasyName),
              "Padaria Bom Sabor");
    EXPECT_EQ(layout::ReadCountedAt(companies[5], layout::kCompanyFantasyName), "   ")
        << "a blank fantasy name: the display name is the name";
}

TEST_F(DemoOfficeTest, UsersTakeTheirRightsFromProfiles) {
    auto users = ReadAll(2, layout::kUserSize);
    auto profiles = ReadAll(3, layout::kUserSize);
    ASSERT_EQ(users.size(), 6u);
    ASSERT_EQ(profiles.size(), 3u);
    // Each right is one byte at the base plus its number. Profiles share the user record layout,
    // so the same offsets serve both.
    auto right = [](const std::string& record, int n) {
        return record[layout::kUserRightsBase + n] != 0;
    };
    EXPECT_TRUE(right(profiles[0], 70) && right(profiles[0], 71));
    EXPECT_TRUE(right(profiles[1], 70) && !right(profiles[1], 71));
    EXPECT_FALSE(right(profiles[2], 70));
    EXPECT_EQ(layout::ReadCountedAt(users[0], layout::kUserNumber), "1");
    EXPECT_EQ(layout::ReadCountedAt(users[0], layout::kUserPassword), "ana123");
    EXPECT_EQ(layout::ReadInt32At(users[1], layout::kUserProfile), 2);
    // 7 is binary 111: the three lowest bits are set.
    EXPECT_EQ(users[0][layout::kUserDepartments], 7);
    EXPECT_EQ(users[5][0], 0) << "the former employee's record is deleted";
    for (const auto& user : users) {
        EXPECT_GT(layout::ReadInt32At(user, layout::kUserProfile), 0) << "profiles are in use";
    }
}

TEST_F(DemoOfficeTest, AccessSettingsRestrictCompaniesPerUser) {
    auto settings = ReadText("BREDAS\\NYGSR");
    // Including the line end in the search keeps AD=1 from matching a longer value such as AD=12.
    EXPECT_NE(settings.find("AD=1\r\n"), std::string::npos);
    EXPECT_NE(settings.find("AE=12,TECNOLOGIA NUVEM AZUL LTDA\r\n"), std::string::npos);
    EXPECT_EQ(ReadText("Kovra\\KovraIndicadorUtilizacaoUsuarios.Dat"), "INDUTIUSR=0\r\n$FIM\r\n");
    // The key is the user number padded on the left with blanks.
    auto reply = client_.Send(rq::BDParaLista(4, "USUARIO", "         2"));
    FilePositionReply parsed;
    ASSERT_EQ(ParseFilePositionReply(reply.Data, parsed), CodecError::None);
    ASSERT_EQ(parsed.RecordsInReply, 2);
    // Four bytes precede the first record in a list reply, unlike the replies ReadAll cuts from
    // offset 0.
    auto entry = parsed.Records.substr(4, layout::kAccessSize);
    EXPECT_EQ(layout::ReadInt32At(entry, layout::kAccessCompanyOffset), 12);
    EXPECT_EQ(entry[131], 1) << "denied";
}

TEST_F(DemoOfficeTest, SubjectsIdentifiersAndDocumentsAreInTheirTables) {
    auto subjects = Load("KOVRAASSUNTOS", "Kovra\\KovraAssuntos\\KovraAssuntos.Dat");
    ASSERT_EQ(subjects.size(), 5u);
    // The key is the Id padded with zeros to ten digits, so text order and number order agree.
    EXPECT_EQ(subjects[0].Key, "0000001000");
    EXPECT_EQ(subjects[0].Id, 1000);
    EXPECT_EQ(subjects[0].Data, "\"Folha de Pagamento\",\"0\",\"1\"");

    auto identifiers = Load("QDARQUIVOSDIVERSOSIDF", "DadudizeArquivosDiversosIdf.Dat");
    ASSERT_EQ(identifiers.size(), 5u);
    auto fields = SplitFields(identifiers[0].Data, ',', false, true);
    EXPECT_EQ(ListItem(fields, 1), "Folha de Pagamento");
    // The identifier carries the subject's number 1000 as well as its name.
    EXPECT_EQ(ListItem(fields, 7), "1000");
    EXPECT_NE(ListItem(fields, 9).find("%m%j"), std::string::npos);

    auto documents =
        Load("QDARQUIVOSDIVERSOSSTORE_EP2", "BREDAS\\0002\\DadudizErquivosDiversosStore.Dat");
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].Key, "1001__20250500_20250603101500000");
    // rfind with position 0 can only match at the start, so this tests a prefix.
    EXPECT_EQ(documents[0].Data.rfind("ARQUIVOIDF=\"1001\",\"2\",\"1\",", 0), 0u);
    // The file is named after the record's key and lies in the folder of company 2, like the
    // table.
    auto pdf = ReadText("ARQUIVOSDIVERSOS\\0002\\1001__20250500_20250603101500000.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
}

TEST_F(DemoOfficeTest, ConversationsHaveMessagesReadingsAndCounts) {
    auto conversations = Load("KOVRAMENSCTB", "Kovra\\Mensagens\\KovraConversas.Dat");
    ASSERT_EQ(conversations.size(), 3u);
    const auto& first = conversations[0];
    EXPECT_EQ(first.Key, "$CNV$_001000_000001_20250500_USRCTB00001_20250602091500000");
    auto fields = SplitFields(first.Data, ',', false, true);
    EXPECT_EQ(ListItem(fields, 15), "3") << "message count";
    EXPECT_EQ(ListItem(fields, 9), "USRCTB00001");
    // The child block's count must agree with the message count in the conversation's own data.
    auto info = client_.Block(rq::BCBlockSonReadInfo("KOVRAMENSCTB", first.Handle));
    EXPECT_EQ(info.Body.rfind("BLOCOFILHO=3,", 0), 0u);

    // The conversation's key names its message table, its HV table and its attachment files.
    std::string table = "KovraConversaID_" + first.Key;
    std::string base = "Kovra\\Mensagens\\" + table;
    client_.Enter(table, base + ".dat");
    auto messages = ParseBlockLines(client_.Block(rq::BCIndexReadBlock(table, 0, 10)).Body);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Id, 1);
    EXPECT_EQ(messages[0].Data.rfind("!@#$%KOVRAMENSIDVDADOSDIV%$#@!=\"USRCTB00001\",", 0), 0u);
    EXPECT_NE(messages[0].Data.find("!@#$%KOVRAMENSIDVANEXOS%$#@!=\"1\","), std::string::npos);
    EXPECT_NE(messages[0].Data.find("&m&j"), std::string::npos);
    auto exists =
        client_.Send(rq::FileExists("Kovra\\Anexos\\" + table + "MSG000001ANX000001.dat"));
    EXPECT_EQ(exists.Data, std::string(1, '\x01'));

    client_.Enter(table + "HV", base + "HV.dat");
    // Counts the keys that begin with the given text: three for the first user, as many as there
    // are messages, and two for the other.
    EXPECT_EQ(client_.Block(rq::BCKeyCount(table + "HV", "USRUSRCTB00001", true)).SecondValue, 3);
    EXPECT_EQ(client_.Block(rq::BCKeyCount(table + "HV", "USRUSRCTB00004", true)).SecondValue, 2);

    EXPECT_EQ(Load("KOVRANOTIFCTB", "Kovra\\Notificacoes\\KovraNotificacoes.Dat").size(), 1u);
    EXPECT_EQ(Load("KOVRAANUNCCTB", "Kovra\\Anuncios\\KovraAnuncios.Dat").size(), 1u);
    EXPECT_EQ(Load("KOVRAMENSCTB_ARQ", "Kovra\\Mensagens\\Arquivadas\\KovraConversas.Dat").size(),
              1u);
    auto users = Load("KOVRAUSUARIOS", "Kovra\\KovraUsuarios\\KovraUsuario.Dat");
    ASSERT_EQ(users.size(), 4u);
    EXPECT_EQ(users[0].Key, "USRCTB00001");
    EXPECT_EQ(users[0].Data, "\"ANA PAULA FERREIRA\"");
}

}  // namespace
}  // namespace kovra::server
