// Database-handle commands on the raw office tables, through the service.
#include <gtest/gtest.h>

#include "dataclient/codec/text_lines.h"
#include "dataclient/codec/wire_numbers.h"
#include "dataserver/store/office_layout.h"
#include "dataserver/store/raw_tables.h"
#include "dataserver/store/record_layouts.h"
#include "dataserver/store/tests/store_test_support.h"

namespace kovra::server {
namespace {

using testing::DirectClient;
using testing::TempFolder;
namespace rq = kovra::requests;

// Bytes of a company record with nothing but code and name set, ready to append to EMPRESAS.
std::string Company(int code, const char* name) {
    layout::Company company;
    company.Code = code;
    company.Name = name;
    return layout::BuildCompany(company);
}

// Fixture with a new office holding five companies, codes 1 to 5, and three access records. The
// records are appended straight to the database, so the commands under test are not needed to
// prepare their own data.
class RawCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty text means success. A fatal failure here makes GoogleTest skip the test body,
        // so no test runs on half an office.
        ASSERT_EQ(CreateOffice(root_.Path()), "");
        RawTables tables(OfficeDatabase(root_.Path()));
        std::vector<std::string> companies;
        for (int code = 1; code <= 5; ++code)
            companies.push_back(Company(code, "EMPRESA"));
        tables.Append(*RawTableByName("EMPRESAS"), companies);
        std::vector<std::string> access;
        // Records in order: user 7 with company 0, user 7 with company 12, user 8 with company 12.
        // User 7 and company 12 thus match two records each, which the index test counts; Deny is
        // set on the second record alone.
        for (auto [user, company] : {std::pair{7, 0}, {7, 12}, {8, 12}}) {
            layout::Access entry;
            entry.UserNumber = user;
            entry.CompanyCode = company;
            entry.Deny = company == 12 && user == 7;
            access.push_back(layout::BuildAccess(entry));
        }
        tables.Append(*RawTableByName("USUARIOEMPRESAS"), access);
    }

    // Sends the request and parses the reply out of the caller's storage, so the bytes behind the
    // result outlive this call. The next call with the same storage replaces them, therefore read
    // a result before sending again.
    FilePositionReply Position(RequestEnvelope request, std::string& storage) {
        auto reply = client_.Send(std::move(request));
        EXPECT_EQ(reply.ResultCode, 0) << reply.Message;
        storage = reply.Data;
        FilePositionReply parsed;
        EXPECT_EQ(ParseFilePositionReply(storage, parsed), CodecError::None);
        return parsed;
    }

    // The order of these members matters: the service needs the folder, and the client needs the
    // service. Destruction runs backwards, so the session is closed while the service lives and
    // the folder goes last.
    TempFolder root_;
    OfficeService service_{root_.Path()};
    DirectClient client_{service_, 1};
};

TEST_F(RawCommandsTest, HandlesAreGivenPerTableNameAndOpenAnswersSizeAndCount) {
    auto created = client_.Send(rq::CreateHandles(
        {{"EMPRESAS", 0}, {"NAOEXISTE", 1}, {"USUARIOS", 2}, {"USUARIOEMPRESAS", 3}}));
    std::string text;
    ASSERT_EQ(ParseTextReply(created.Data, text), CodecError::None);
    // Each line pairs the number sent with a table name and the handle given to it. NAOEXISTE gets
    // no line instead of failing the request. Handles belong to the table, not to the place in the
    // list: USUARIOEMPRESAS, sent with 3, gets 4, and the tests below use 1 and 4 without asking
    // for them.
    EXPECT_EQ(text, "BDID=0,1\r\nBDID=2,2\r\nBDID=3,4\r\n");
    int handles[] = {1, 4};
    auto opened = client_.Send(rq::OpenHandles(handles));
    ASSERT_EQ(ParseTextReply(opened.Data, text), CodecError::None);
    // The fields after the handle are size and record count: five companies and three access
    // records from SetUp.
    EXPECT_EQ(text, "BDHANDLE=1,1263,5,S\r\nBDHANDLE=4,132,3,S\r\n");
    // Closing forgets the positions: the next read starts at the first record.
    client_.Send(rq::Seek(1, 3));
    EXPECT_EQ(client_.Send(rq::CloseHandles(handles)).ResultCode, 0);
    auto reply = client_.Send(rq::Read(1, 1));
    FilePositionReply parsed;
    ASSERT_EQ(ParseFilePositionReply(reply.Data, parsed), CodecError::None);
    // The company code lies one byte into the record. Code 1 shows that the read began at the
    // first record, although the position was 3 before the close.
    EXPECT_EQ(layout::ReadInt32At(parsed.Records, 1), 1);
}

TEST_F(RawCommandsTest, ReadsWalkTheTableWithRoomForEveryRecordAsked) {
    std::string storage;
    auto seek = Position(rq::Seek(1, 0), storage);
    EXPECT_EQ(seek.RecordCount, 5);
    // Three of the five records are read and the position moves to 3. The third record starts at
    // twice the record size, and its code, one byte further, is 3.
    auto first = Position(rq::Read(1, 3), storage);
    EXPECT_EQ(first.RecordsInReply, 3);
    EXPECT_EQ(first.Position, 3);
    EXPECT_EQ(first.Records.size(), 3u * layout::kCompanySize);
    EXPECT_EQ(layout::ReadInt32At(first.Records, 2 * layout::kCompanySize + 1), 3);
    // Two records are left, yet the data keeps the size of the three asked for, with the unused
    // place starting with a zero byte. Callers must go by RecordsInReply, not by the length of the
    // data.
    auto second = Position(rq::Read(1, 3), storage);
    EXPECT_EQ(second.RecordsInReply, 2);
    EXPECT_EQ(second.Records.size(), 3u * layout::kCompanySize) << "room for all three";
    EXPECT_EQ(layout::ReadInt32At(second.Records, layout::kCompanySize + 1), 5);
    EXPECT_EQ(second.Records[2 * layout::kCompanySize], '\0');
    // Reading at the end is no error: it answers zero records, and a seek makes the handle
    // readable again.
    EXPECT_EQ(Position(rq::Read(1, 3), storage).RecordsInReply, 0);
    Position(rq::Seek(1, 4), storage);
    EXPECT_EQ(Position(rq::Read(1, 1), storage).RecordsInReply, 1);
    // Positions belong to the session.
    DirectClient other(service_, 2);
    // The first session has read to the end by now; this one, using the same handle, still starts
    // at company 1.
    auto reply = other.Send(rq::Read(1, 1));
    FilePositionReply parsed;
    ParseFilePositionReply(reply.Data, parsed);
    EXPECT_EQ(parsed.RecordsInReply, 1);
    EXPECT_EQ(layout::ReadInt32At(parsed.Records, 1), 1);
}

TEST_F(RawCommandsTest, IndexReadsAnswerIdentifierAndRecordOfEveryMatch) {
    std::string storage;
    // The blanks padding the number are ignored. Every match is a four-byte identifier followed by
    // the record, so the second identifier is found at 4 + kAccessSize.
    auto byUser = Position(rq::BDParaLista(4, "USUARIO", "         7"), storage);
    ASSERT_EQ(byUser.RecordsInReply, 2);
    ASSERT_EQ(byUser.Records.size(), 2u * (4 + layout::kAccessSize));
    EXPECT_EQ(*wire::ReadInt32(byUser.Records, 0), 1);
    EXPECT_EQ(layout::ReadInt32At(byUser.Records, 4 + layout::kAccessCompanyOffset), 0);
    EXPECT_EQ(*wire::ReadInt32(byUser.Records, 4 + layout::kAccessSize), 2);
    // FileRecordCount is the size of the whole table, three, while RecordsInReply counts the two
    // matches.
    EXPECT_EQ(byUser.FileRecordCount, 3);
    auto byCompany = Position(rq::BDParaLista(4, "EMPRESA", "12"), storage);
    EXPECT_EQ(byCompany.RecordsInReply, 2);
    // A value that is no number and a user without records both answer an empty list with result
    // code 0. An index the table lacks is an error instead.
    EXPECT_EQ(Position(rq::BDParaLista(4, "USUARIO", "x7"), storage).RecordsInReply, 0);
    EXPECT_EQ(Position(rq::BDParaLista(4, "USUARIO", "99"), storage).RecordsInReply, 0);
    EXPECT_NE(client_.Send(rq::BDParaLista(1, "USUARIO", "7")).ResultCode, 0) << "no such index";
}

TEST_F(RawCommandsTest, ChangeDateTimeMovesWhenRecordsAreAdded) {
    auto stamp = [&] {
        auto reply = client_.Send(rq::DataFileDateTime(1));
        EXPECT_EQ(reply.Data.size(), 8u);
        return *wire::ReadDouble(reply.Data, 0);
    };
    double before = stamp();
    EXPECT_GT(before, 40000.0);
    // Asking for the time must not move it, or clients comparing stamps would see a change each
    // time they ask.
    EXPECT_EQ(stamp(), before);
    // The record is added through a separate RawTables object, not through the service, so the
    // stamp has to follow the database and not what the service did itself.
    RawTables(OfficeDatabase(root_.Path()))
        .Append(*RawTableByName("EMPRESAS"), {Company(6, "NOVA")});
    EXPECT_GT(stamp(), before);
}

// These must come back as error replies: a handle that was never given, a read of a million
// records, a seek before the first record, and handle 0.
TEST_F(RawCommandsTest, UnknownHandlesAndHugeReadsAreErrors) {
    EXPECT_NE(client_.Send(rq::Seek(9, 0)).ResultCode, 0);
    EXPECT_NE(client_.Send(rq::Read(1, 1000000)).ResultCode, 0);
    EXPECT_NE(client_.Send(rq::Seek(1, -1)).ResultCode, 0);
    EXPECT_NE(client_.Send(rq::DataFileDateTime(0)).ResultCode, 0);
}

}  // namespace
}  // namespace kovra::server
