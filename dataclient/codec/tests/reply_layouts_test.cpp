/*
 * Checks the reply layouts in both directions. A reply is built from known values, its bytes are
 * compared at fixed offsets, and the same bytes are parsed back into a struct whose fields must
 * match. Damaged or shortened copies must then give TooShort when bytes are missing from the fixed
 * part, or BadLength when a stored length disagrees with the bytes present. Expected bytes are
 * spelled out with string literals and Int32, so a change to a layout shows up here even when
 * building and parsing still agree with each other.
 */
#include "dataclient/codec/reply_layouts.h"

#include <gtest/gtest.h>

#include <string>

#include "dataclient/codec/wire_numbers.h"

namespace kovra {
namespace {

using namespace std::string_literals;

// Gives the four little-endian bytes of a number for use in expected data: Int32(10) is 0A 00 00
// 00.
std::string Int32(std::int32_t value) {
    std::string out;
    wire::AppendInt32(out, value);
    return out;
}

TEST(TextReply, LayoutAndRoundTrip) {
    auto data = BuildTextReply("BDID=0,7\r\n");
    // One zero byte, the length 10, the ten text bytes and a closing zero byte, 16 in total. The s
    // suffix matters: a plain "\0" literal would convert to an empty string and drop the byte.
    EXPECT_EQ(data, "\0"s + Int32(10) + "BDID=0,7\r\n" + "\0"s);
    std::string text;
    ASSERT_EQ(ParseTextReply(data, text), CodecError::None);
    EXPECT_EQ(text, "BDID=0,7\r\n");
    ASSERT_EQ(ParseTextReply(BuildTextReply(""), text), CodecError::None);
    EXPECT_EQ(text, "");
}

TEST(TextReply, LengthsBeyondTheBytesOrTooFewBytesAreErrors) {
    // Starting with a non-empty text proves that a failed parse clears the output instead of
    // leaving the old value.
    std::string text = "stale";
    // Five bytes are one fewer than the reply for an empty text, which has 1 + 4 + 1 = 6.
    EXPECT_EQ(ParseTextReply("\0\0\0\0\0"s, text), CodecError::TooShort);
    EXPECT_EQ(text, "");
    // These six bytes pass the size check, so it is the length 2 against one remaining byte that
    // is refused.
    EXPECT_EQ(ParseTextReply("\0"s + Int32(2) + "a", text), CodecError::BadLength);
    EXPECT_EQ(ParseTextReply("\0"s + Int32(-1) + "a", text), CodecError::BadLength);
    // The largest 32-bit length catches a bounds check that would overflow when adding the length
    // to an offset.
    EXPECT_EQ(ParseTextReply("\0"s + Int32(0x7FFFFFFF) + "a", text), CodecError::BadLength);
    // The text stops at its zero byte even when the length says more.
    ASSERT_EQ(ParseTextReply("\0"s + Int32(4) + "ab\0c"s, text), CodecError::None);
    EXPECT_EQ(text, "ab");
}

TEST(AuthenticationReply, LayoutAndChecks) {
    auto data = BuildAuthenticationReply({0, "SDAUTSERVIDORNOME=X\r\n"});
    // Two result bytes come before the length here, against one leading byte in the text reply;
    // the text is 19 characters plus CR LF, hence 21.
    EXPECT_EQ(data.substr(0, 6), "\0\0"s + Int32(21));
    AuthenticationReply reply;
    ASSERT_EQ(ParseAuthenticationReply(data, reply), CodecError::None);
    EXPECT_EQ(reply.Result, 0);
    EXPECT_EQ(FindLineValue(reply.Text, "sdautservidornome"), "X");
    ASSERT_EQ(ParseAuthenticationReply(BuildAuthenticationReply({513, ""}), reply),
              CodecError::None);
    // 513 is 0x0201, so the result survives only if both of its bytes are carried.
    EXPECT_EQ(reply.Result, 513);
    EXPECT_EQ(ParseAuthenticationReply("\0\0\0\0\0\0"s, reply), CodecError::TooShort);
    EXPECT_EQ(ParseAuthenticationReply("\0\0"s + Int32(9) + "abc", reply), CodecError::BadLength);
}

TEST(FilePositionReply, HeaderFieldsSitAtTheirOffsets) {
    FilePositionReply sent;
    sent.RecordsInReply = 2;
    sent.RecordCount = 300;
    sent.Position = 17;
    sent.Flag = 1;
    sent.FilePosition = -5;
    sent.FileRecordCount = 301;
    sent.FileFlag = 0xFE;
    sent.Records = "RECORD1RECORD2";
    auto data = BuildFilePositionReply(sent);
    // The header takes 22 bytes and the two 7-byte records follow it with no closing byte.
    ASSERT_EQ(data.size(), 22u + 14u);
    EXPECT_EQ(data.substr(4, 4), Int32(300));
    EXPECT_EQ(data[12], '\1');
    // The one-byte flag at 12 puts this number at the odd offset 13, so the layout has no
    // alignment padding.
    EXPECT_EQ(data.substr(13, 4), Int32(-5));
    // Without the cast, a signed char would read as -2 and not equal 0xFE.
    EXPECT_EQ(static_cast<unsigned char>(data[21]), 0xFE);
    FilePositionReply got;
    ASSERT_EQ(ParseFilePositionReply(data, got), CodecError::None);
    EXPECT_EQ(got.RecordsInReply, 2);
    EXPECT_EQ(got.RecordCount, 300);
    EXPECT_EQ(got.Position, 17);
    EXPECT_EQ(got.Flag, 1);
    EXPECT_EQ(got.FilePosition, -5);
    EXPECT_EQ(got.FileRecordCount, 301);
    EXPECT_EQ(got.FileFlag, 0xFE);
    EXPECT_EQ(got.Records, "RECORD1RECORD2");
    // 21 bytes cut off just the last header byte, the file flag at offset 21.
    EXPECT_EQ(ParseFilePositionReply(data.substr(0, 21), got), CodecError::TooShort);
}

// Completing a reply around bytes already in place gives the built layout.
TEST(IndividualFileReply, CompletedInPlaceEqualsBuilt) {
    // The sizes cover a reply that needs padding, the smallest one that doesn't, and one whose
    // length exceeds 16 bits.
    for (const std::string& data : {std::string(), std::string("x"), std::string(70000, 'd')}) {
        // Filling the header with 0xFF makes a byte left unwritten stand out, where a zero could
        // pass for a correct value.
        std::string reply(kIndividualFileHeaderSize, '\xFF');
        reply += data;
        CompleteIndividualFileReply(reply, 7, -2, 123456);
        EXPECT_EQ(reply, BuildIndividualFileReply(7, -2, 123456, data)) << data.size();
    }
}

TEST(IndividualFileReply, AtLeastEighteenBytesAndReadBytesMustBePresent) {
    auto empty = BuildIndividualFileReply(3, 1000, 0);
    // The header is 17 bytes, as the 22-byte reply with "hello" below shows, so an empty payload
    // gets one padding byte to reach 18.
    EXPECT_EQ(empty.size(), 18u);
    auto data = BuildIndividualFileReply(5, 1000, 20, "hello");
    EXPECT_EQ(data.size(), 22u);
    IndividualFileReply reply;
    ASSERT_EQ(ParseIndividualFileReply(data, reply), CodecError::None);
    EXPECT_EQ(reply.Result, 5);
    EXPECT_EQ(reply.FileSize, 1000);
    EXPECT_EQ(reply.FilePosition, 20);
    std::string_view bytes;
    // ReadBytesOf takes Result as the number of bytes read, here 5, and gives that many from the
    // payload.
    ASSERT_EQ(ReadBytesOf(reply, bytes), CodecError::None);
    EXPECT_EQ(bytes, "hello");

    struct Case {
        std::int32_t result;
        std::string payload;
        CodecError error;
    };
    // Result 6 asks for more than the five bytes present and -1 is no count at all. Result 1 with
    // an empty payload passes because the padding byte can't be told from data.
    const Case cases[] = {
        {6, "hello", CodecError::BadLength},
        {-1, "hello", CodecError::BadLength},
        {0, "", CodecError::None},
        {1, "", CodecError::None},  // the padding byte of a minimal reply
    };
    for (const auto& c : cases) {
        // Parsing succeeds even for the bad counts; they are refused later, by ReadBytesOf.
        ASSERT_EQ(
            ParseIndividualFileReply(BuildIndividualFileReply(c.result, 0, 0, c.payload), reply),
            CodecError::None);
        EXPECT_EQ(ReadBytesOf(reply, bytes), c.error) << c.result;
    }
    EXPECT_EQ(ParseIndividualFileReply(std::string(17, '\0'), reply), CodecError::TooShort);
}

TEST(RecordBlockReply, LayoutOffsetsAndRoundTrip) {
    RecordBlockReply sent;
    sent.Ok = true;
    sent.Text = "CHAVE01";
    sent.RecordCount = 12;
    sent.ChangeStamp = 45306.5;
    sent.FirstValue = -7;
    sent.SecondValue = 99;
    sent.Body = "\"a\",\"b\"";
    auto data = BuildRecordBlockReply(sent);
    // The fixed part is 1 flag byte, 1 text length byte, 255 bytes of text space, then 4 + 8 + 4 +
    // 4 + 4 bytes of numbers, 281 together. The 7-byte body and a zero byte follow.
    ASSERT_EQ(data.size(), 281u + 7u + 1u);
    EXPECT_EQ(data[0], '\1');
    EXPECT_EQ(data[1], '\7');
    EXPECT_EQ(data.substr(2, 7), "CHAVE01");
    EXPECT_EQ(data.substr(257, 4), Int32(12));
    // 45306.5 has an exact binary form, and its bits are copied unchanged, so comparing with plain
    // equality is sound.
    EXPECT_EQ(*wire::ReadDouble(data, 261), 45306.5);
    EXPECT_EQ(data.substr(269, 4), Int32(-7));
    EXPECT_EQ(data.substr(273, 4), Int32(99));
    EXPECT_EQ(data.substr(277, 4), Int32(7));
    EXPECT_EQ(data.back(), '\0');
    RecordBlockReply got;
    ASSERT_EQ(ParseRecordBlockReply(data, got), CodecError::None);
    EXPECT_TRUE(got.Ok);
    EXPECT_EQ(got.Text, sent.Text);
    EXPECT_EQ(got.RecordCount, 12);
    EXPECT_EQ(got.ChangeStamp, 45306.5);
    EXPECT_EQ(got.FirstValue, -7);
    EXPECT_EQ(got.SecondValue, 99);
    EXPECT_EQ(got.Body, sent.Body);
}

TEST(RecordBlockReply, EmptyReplyIsTheMinimumAndLongTextIsCut) {
    RecordBlockReply sent;
    // The length of the text is stored in one byte, so 255 is the most it can state; the other 45
    // characters are dropped.
    sent.Text = std::string(300, 'k');
    auto data = BuildRecordBlockReply(sent);
    EXPECT_EQ(data.size(), kRecordBlockMinSize);
    RecordBlockReply got;
    ASSERT_EQ(ParseRecordBlockReply(data, got), CodecError::None);
    EXPECT_FALSE(got.Ok);
    EXPECT_EQ(got.Text, std::string(255, 'k'));
    EXPECT_EQ(got.Body, "");
}

TEST(RecordBlockReply, ShortOrOverlongRepliesAreErrors) {
    RecordBlockReply got;
    auto data = BuildRecordBlockReply({true, "", 0, 0, 0, 0, "abc"});
    // 281 bytes hold the whole fixed part but not the closing zero byte, which even an empty body
    // needs.
    EXPECT_EQ(ParseRecordBlockReply(data.substr(0, 281), got), CodecError::TooShort);
    auto lying = data;
    // Overwrites just the body length at offset 277, so the size stays valid and the length check
    // alone must catch it.
    lying.replace(277, 4, Int32(100));
    EXPECT_EQ(ParseRecordBlockReply(lying, got), CodecError::BadLength);
    lying.replace(277, 4, Int32(-2));
    EXPECT_EQ(ParseRecordBlockReply(lying, got), CodecError::BadLength);
}

}  // namespace
}  // namespace kovra
