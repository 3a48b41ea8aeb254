/*
 * Pins the byte layout of requests and replies in both directions. A request is a four-digit
 * command, a ten-digit number and a line break, then name=value lines, a marker with a seven-digit
 * data length, a zero byte and the data. A reply has a ten-digit number, a three-digit code, a
 * five-digit message length, the message, a seven-digit data length, a zero byte and the data. The
 * tests compare literal bytes, send envelopes through both directions, and match each malformed
 * input with its error code.
 */
#include "dataclient/codec/envelope.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

using namespace std::string_literals;

// Reports a refused request as a failure but does not stop the test, so the caller then goes on
// with an empty string.
std::string Encode(const RequestEnvelope& request) {
    std::string out;
    EXPECT_EQ(EncodeRequest(request, out), CodecError::None);
    return out;
}

TEST(RequestEncoding, RequestWithoutDataEndsInMarkerSevenZerosAndZeroByte) {
    RequestEnvelope request;
    request.Command = 61;
    request.RequestNumber = 7;
    request.AddText("SDSAP", "ABC");
    // The s suffix is needed: as a plain literal the text would end before the zero byte. The
    // header is 0061 for the command followed by 0000000007.
    EXPECT_EQ(Encode(request), "00610000000007\r\nSDSAP=ABC\r\n$MARCAENVIODADOS=0000000\0"s);
}

TEST(RequestEncoding, RequestWithoutParametersPutsMarkerRightAfterHeader) {
    RequestEnvelope request;
    request.Command = 100;
    // The largest 32-bit int has ten digits and so fills the number field completely.
    request.RequestNumber = 2147483647;
    request.Data = "x\0\r\n"s;
    // The length counts the data bytes after the separating zero byte: x, a zero byte, CR and LF
    // make 4.
    EXPECT_EQ(Encode(request), "01002147483647\r\n$MARCAENVIODADOS=0000004\0x\0\r\n"s);
}

// Shows that lines keep the order in which they were added and that a name may occur twice.
TEST(RequestEncoding, BooleansAndSuffixedNames) {
    RequestEnvelope request;
    request.AddBool("SDBOOLEAN", false, BooleanForm::SimNao);
    request.AddBool(SuffixedName("SDBOOLEAN", 2), true, BooleanForm::SimNao);
    request.AddBool(SuffixedName("SDBOOLEAN", 3), true, BooleanForm::SN);
    request.AddInt(SuffixedName("SDINTEGER", 1), -12);
    // A suffix of -1 gives the bare name, so this adds a second SDBOOLEAN line for the lookup
    // below.
    request.AddBool(SuffixedName("SDBOOLEAN", -1), false, BooleanForm::SN);
    std::vector<std::pair<std::string, std::string>> expected = {{"SDBOOLEAN", "NAO"},
                                                                 {"SDBOOLEAN2", "SIM"},
                                                                 {"SDBOOLEAN3", "S"},
                                                                 {"SDINTEGER1", "-12"},
                                                                 {"SDBOOLEAN", "N"}};
    EXPECT_EQ(request.Params, expected);
    ASSERT_NE(request.Find("SDBOOLEAN2"), nullptr);
    EXPECT_EQ(*request.Find("SDBOOLEAN2"), "SIM");
    EXPECT_EQ(*request.Find("SDBOOLEAN"), "NAO");  // the first line of a name wins
    EXPECT_EQ(request.Find("SDBOOLEAN1"), nullptr);
}

// A line break inside a value would end its line early, and the third value would read back as a
// second parameter. A name with an equals sign would be split in the wrong place, and the marker's
// name would be taken for the start of the data.
TEST(RequestEncoding, RefusesWhatTheLineLayoutCannotCarry) {
    struct Case {
        std::string name, value;
        CodecError error;
    };
    const Case cases[] = {
        {"SDSTRING", "a\rb", CodecError::ValueHasLineBreak},
        {"SDSTRING", "a\nb", CodecError::ValueHasLineBreak},
        {"SDSTRING", "a\r\nSDSAP=x", CodecError::ValueHasLineBreak},
        {"", "v", CodecError::BadName},
        {"A=B", "v", CodecError::BadName},
        {"A\r\n", "v", CodecError::BadName},
        {"$MARCAENVIODADOS", "0000000", CodecError::BadName},
    };
    for (const auto& c : cases) {
        RequestEnvelope request;
        request.AddText(c.name, c.value);
        // Starts out non-empty, so both a cleared and a partly written output would be noticed.
        std::string out = "kept";
        EXPECT_EQ(EncodeRequest(request, out), c.error) << c.name << "=" << c.value;
        EXPECT_EQ(out, "kept") << "nothing is appended on a refusal";
    }
}

// Each number is put right before the next one is broken, so every refusal has a single cause.
TEST(RequestEncoding, RefusesNumbersThatDoNotFitTheirFields) {
    RequestEnvelope request;
    std::string out;
    // One more than the largest value that four digits can hold.
    request.Command = 10000;
    EXPECT_EQ(EncodeRequest(request, out), CodecError::OutOfRange);
    request.Command = 1;
    request.RequestNumber = -1;
    EXPECT_EQ(EncodeRequest(request, out), CodecError::OutOfRange);
    request.RequestNumber = 1;
    request.Data.assign(kMaxDataLength + 1, 'x');
    EXPECT_EQ(EncodeRequest(request, out), CodecError::OutOfRange);
    // Cuts off the one surplus byte, which shows that the limit itself is still accepted.
    request.Data.resize(kMaxDataLength);
    EXPECT_EQ(EncodeRequest(request, out), CodecError::None);
    // The parts are the header of 4 + 10 + 2 bytes, the marker of 17, the length of 7 and the zero
    // byte. The refusals above added nothing, so this is the whole output.
    EXPECT_EQ(out.size(), 16 + 17 + 7 + 1 + kMaxDataLength);
}

TEST(RequestDecoding, RoundTripKeepsEveryPart) {
    RequestEnvelope request;
    request.Command = 91;
    request.RequestNumber = 123456;
    request.AddText("HANDLE", "KOVRAUSUARIOS");
    request.AddText("SDCHAVE", "");
    // The value holds an equals sign, so the decoder has to split the line at the first one.
    request.AddText("SDDADOS", "\"a=b\",\"\xE3o\"");
    // The data contains the marker itself, which must not be mistaken for the real one. The 22
    // bytes are 2 control bytes, 17 for the marker, CR, LF and the literal's closing zero byte.
    request.Data = std::string("\0\1$MARCAENVIODADOS=\r\n", 22);
    RequestEnvelope decoded;
    ASSERT_EQ(DecodeRequest(Encode(request), decoded), CodecError::None);
    EXPECT_EQ(decoded.Command, 91);
    EXPECT_EQ(decoded.RequestNumber, 123456);
    EXPECT_EQ(decoded.Params, request.Params);
    EXPECT_EQ(decoded.Data, request.Data);
}

// A request number that can be read is reported even when decoding fails; otherwise -1 is
// expected.
TEST(RequestDecoding, MalformedRequestsAreErrorsWithTheRequestNumberWhenReadable) {
    struct Case {
        std::string bytes;
        CodecError error;
        int requestNumber;
    };
    // A correct ending, so that in the cases using it the fault lies in front of it.
    const std::string end = "$MARCAENVIODADOS=0000000\0"s;
    // A bad command, as in 006A, still yields number 9, while ten nines exceed an int and yield
    // -1. An eighth digit where the zero byte belongs counts as a missing marker. A length of 2
    // with one byte present is BadLength; a length of 0 with one byte present is TrailingBytes.
    const Case cases[] = {
        {"", CodecError::TooShort, -1},
        {"0061000000", CodecError::TooShort, -1},
        {"00610000000009", CodecError::TooShort, 9},
        {"00610000000009\r", CodecError::TooShort, 9},
        {"006A0000000009\r\n" + end, CodecError::BadNumber, 9},
        {"0061000000000X\r\n" + end, CodecError::BadNumber, -1},
        {"0061-000000009\r\n" + end, CodecError::BadNumber, -1},
        {"00619999999999\r\n" + end, CodecError::BadNumber, -1},
        {"00610000000009\n\r" + end, CodecError::BadParameterLine, 9},
        {"00610000000009\r\nSDSAP\r\n" + end, CodecError::BadParameterLine, 9},
        {"00610000000009\r\n=x\r\n" + end, CodecError::BadParameterLine, 9},
        {"00610000000009\r\nA=\nB\r\n" + end, CodecError::BadParameterLine, 9},
        {"00610000000009\r\nSDSAP=x\r\n", CodecError::MissingDataMarker, 9},
        {"00610000000009\r\nSDSAP=x", CodecError::MissingDataMarker, 9},
        {"00610000000009\r\n$MARCAENVIODADOS=000000", CodecError::TooShort, 9},
        {"00610000000009\r\n$MARCAENVIODADOS=00000000", CodecError::MissingDataMarker, 9},
        {"00610000000009\r\n$MARCAENVIODADOS=-000001\0x"s, CodecError::BadNumber, 9},
        {"00610000000009\r\n$MARCAENVIODADOS= 000001\0x"s, CodecError::BadNumber, 9},
        {"00610000000009\r\n$MARCAENVIODADOS=0000002\0x"s, CodecError::BadLength, 9},
        {"00610000000009\r\n$MARCAENVIODADOS=9999999\0x"s, CodecError::BadLength, 9},
        {"00610000000009\r\n$MARCAENVIODADOS=0000000\0x"s, CodecError::TrailingBytes, 9},
    };
    for (const auto& c : cases) {
        // A fresh envelope for each case, so a number left over from the case before cannot
        // satisfy the check.
        RequestEnvelope decoded;
        EXPECT_EQ(DecodeRequest(c.bytes, decoded), c.error) << c.bytes;
        EXPECT_EQ(decoded.RequestNumber, c.requestNumber) << c.bytes;
    }
}

TEST(RequestDecoding, EveryTruncationOfAValidRequestIsAnError) {
    RequestEnvelope request;
    request.Command = 78;
    request.RequestNumber = 3;
    request.AddInt("HANDLE", 4);
    request.Data = "abc";
    auto bytes = Encode(request);
    // Runs from the empty input to one byte short of the whole; the full length is left out
    // because it is valid. Cuts inside the data are caught by the length field.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        RequestEnvelope decoded;
        EXPECT_NE(DecodeRequest(std::string_view(bytes).substr(0, n), decoded), CodecError::None)
            << n;
    }
}

TEST(ReplyEncoding, EmptyReplyIsTwentyFiveBytesPlusTheSeparator) {
    ReplyEnvelope reply;
    reply.RequestNumber = 12;
    std::string out;
    ASSERT_EQ(EncodeReply(reply, out), CodecError::None);
    // The fields take 10, 3, 5 and 7 digits, which makes 25, and the zero byte is the 26th.
    EXPECT_EQ(out, "0000000012000000000000000\0"s);
    EXPECT_EQ(out.size(), 26u);
}

TEST(ReplyEncoding, RoundTripWithMessageAndBinaryData) {
    // The data is built with an explicit length, since it begins with a zero byte and would
    // otherwise come out empty.
    ReplyEnvelope reply{42, 2, "Tabela n\xE3o encontrada\r", std::string("\0\xFF\r\n", 4)};
    std::string out;
    ASSERT_EQ(EncodeReply(reply, out), CodecError::None);
    // The number 42, code 2 and a message length of 22, which counts the accented letter as one
    // byte and includes the final CR.
    EXPECT_EQ(out.substr(0, 18), "000000004200200022");
    ReplyEnvelope decoded;
    ASSERT_EQ(DecodeReply(out, decoded), CodecError::None);
    EXPECT_EQ(decoded.RequestNumber, 42);
    EXPECT_EQ(decoded.ResultCode, 2);
    EXPECT_EQ(decoded.Message, reply.Message);
    EXPECT_EQ(decoded.Data, reply.Data);
}

// The code has three digits, so 1000 is one too many. A zero byte is refused in the message,
// though the data part may hold one.
TEST(ReplyEncoding, RefusesWhatDoesNotFit) {
    std::string out;
    EXPECT_EQ(EncodeReply({1, 1000, "", ""}, out), CodecError::OutOfRange);
    EXPECT_EQ(EncodeReply({1, -1, "", ""}, out), CodecError::OutOfRange);
    EXPECT_EQ(EncodeReply({1, 1, std::string(kMaxMessageLength + 1, 'm'), ""}, out),
              CodecError::OutOfRange);
    EXPECT_EQ(EncodeReply({1, 1, "a\0b"s, ""}, out), CodecError::TextHasZeroByte);
    EXPECT_TRUE(out.empty());
}

TEST(ReplyDecoding, NumberFieldsMayCarryLeadingBlanks) {
    ReplyEnvelope decoded;
    // Blanks pad each field to its full width: 10 characters for the number 12, 3 for the code 7,
    // 5 for the message length 3 and 7 for the data length 2.
    ASSERT_EQ(DecodeReply("        12  7    3abc      2\0xy"s, decoded), CodecError::None);
    EXPECT_EQ(decoded.RequestNumber, 12);
    EXPECT_EQ(decoded.ResultCode, 7);
    EXPECT_EQ(decoded.Message, "abc");
    EXPECT_EQ(decoded.Data, "xy");
}

TEST(ReplyDecoding, MalformedRepliesAreErrors) {
    struct Case {
        std::string bytes;
        CodecError error;
    };
    // The 25-byte reply lacks its separating zero byte and is too short. A field of blanks alone
    // is no number, although leading blanks are accepted. Signs are read and then refused: a
    // negative length is BadLength, a negative reply number OutOfRange, as is one too large for an
    // int.
    const Case cases[] = {
        {"", CodecError::TooShort},
        {"00000000120000000", CodecError::TooShort},
        {"000000001200000000", CodecError::TooShort},
        {"0000000012000000000000000", CodecError::TooShort},
        {"00000000x2000000000000000\0"s, CodecError::BadNumber},
        {"0000000012000     0000000\0"s, CodecError::BadNumber},
        {"000000001200000001x000000", CodecError::TooShort},
        {"000000001200099999abc0000000\0"s, CodecError::BadLength},
        {"0000000012000-0001abc0000000\0"s, CodecError::BadLength},
        {"0000000012000000000000001\0"s, CodecError::BadLength},
        {"0000000012000000009999999\0abc"s, CodecError::BadLength},
        {"0000000012000000000000001\0ab"s, CodecError::TrailingBytes},
        {"-000000012000000000000000\0"s, CodecError::OutOfRange},
        {"9999999999000000000000000\0"s, CodecError::OutOfRange},
        {"00000000120000000000x0000\0"s, CodecError::BadNumber},
    };
    for (const auto& c : cases) {
        ReplyEnvelope decoded;
        EXPECT_EQ(DecodeReply(c.bytes, decoded), c.error) << c.bytes;
    }
}

}  // namespace
}  // namespace kovra
