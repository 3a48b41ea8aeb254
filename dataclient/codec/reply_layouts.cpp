/*
 * Builds and parses the binary layouts field by field. A builder and its parser share the same
 * order and widths, so changing one side alone shifts the later offsets. Parsers first demand a
 * minimum size, which is what lets them dereference the fixed-field reads without testing them.
 * Variable texts go through one pair of helpers that write and read a length and the bytes it
 * counts.
 */
#include "dataclient/codec/reply_layouts.h"

#include "dataclient/codec/wire_numbers.h"

namespace kovra {

namespace {

// A length-prefixed text at `offset`: the int32 length, then that many bytes,
// taken up to the first zero byte.
CodecError ReadCountedBody(std::string_view data, std::size_t offset, std::string& text) {
    auto length = wire::ReadInt32(data, offset);
    if (!length) return CodecError::TooShort;
    if (*length < 0) return CodecError::BadLength;
    auto start = offset + 4;
    // The length read succeeded, so start is within data and the subtraction cannot wrap. The
    // closing zero is neither counted nor required here.
    if (static_cast<std::size_t>(*length) > data.size() - start) return CodecError::BadLength;
    text.assign(wire::UpToZero(data.substr(start, static_cast<std::size_t>(*length))));
    return CodecError::None;
}

// The length leaves out the closing zero: "abc" is written as 3, the three bytes and a zero, 8
// bytes in all.
void AppendCountedBody(std::string& out, std::string_view text) {
    wire::AppendInt32(out, static_cast<std::int32_t>(text.size()));
    out += text;
    out += '\0';
}

}  // namespace

std::string BuildTextReply(std::string_view text) {
    std::string out(1, '\0');
    AppendCountedBody(out, text);
    return out;
}

CodecError ParseTextReply(std::string_view data, std::string& text) {
    text.clear();
    // An empty text still takes the unread byte, four length bytes and the closing zero.
    if (data.size() < 6) return CodecError::TooShort;
    return ReadCountedBody(data, 1, text);
}

std::string BuildAuthenticationReply(const AuthenticationReply& reply) {
    std::string out;
    wire::AppendUInt16(out, reply.Result);
    AppendCountedBody(out, reply.Text);
    return out;
}

CodecError ParseAuthenticationReply(std::string_view data, AuthenticationReply& out) {
    out = AuthenticationReply{};
    if (data.size() < 7) return CodecError::TooShort;
    out.Result = *wire::ReadUInt16(data, 0);
    return ReadCountedBody(data, 2, out.Text);
}

std::string BuildFilePositionReply(const FilePositionReply& reply) {
    std::string out;
    wire::AppendInt32(out, reply.RecordsInReply);
    wire::AppendInt32(out, reply.RecordCount);
    wire::AppendInt32(out, reply.Position);
    out += static_cast<char>(reply.Flag);
    wire::AppendInt32(out, reply.FilePosition);
    wire::AppendInt32(out, reply.FileRecordCount);
    out += static_cast<char>(reply.FileFlag);
    out += reply.Records;
    return out;
}

CodecError ParseFilePositionReply(std::string_view data, FilePositionReply& out) {
    out = FilePositionReply{};
    if (data.size() < kFilePositionHeaderSize) return CodecError::TooShort;
    out.RecordsInReply = *wire::ReadInt32(data, 0);
    out.RecordCount = *wire::ReadInt32(data, 4);
    out.Position = *wire::ReadInt32(data, 8);
    out.Flag = static_cast<std::uint8_t>(data[12]);
    // The flag before it takes a single byte, so the numbers continue at 13 with no padding.
    out.FilePosition = *wire::ReadInt32(data, 13);
    out.FileRecordCount = *wire::ReadInt32(data, 17);
    out.FileFlag = static_cast<std::uint8_t>(data[21]);
    out.Records = data.substr(kFilePositionHeaderSize);
    return CodecError::None;
}

std::string BuildIndividualFileReply(std::int32_t result, std::int32_t fileSize,
                                     std::int32_t filePosition, std::string_view data) {
    std::string out;
    out.reserve(kIndividualFileHeaderSize + data.size() + 1);
    out.append(kIndividualFileHeaderSize, '\0');
    out += data;
    CompleteIndividualFileReply(out, result, fileSize, filePosition);
    return out;
}

void CompleteIndividualFileReply(std::string& reply, std::int32_t result, std::int32_t fileSize,
                                 std::int32_t filePosition) {
    // Without data the reply is 17 header bytes, one short of the minimum the parser accepts, so a
    // zero byte is added.
    if (reply.size() < kIndividualFileMinSize) reply.resize(kIndividualFileMinSize, '\0');
    std::string header;
    header.reserve(kIndividualFileHeaderSize);
    wire::AppendInt32(header, result);
    wire::AppendInt32(header, fileSize);
    wire::AppendInt32(header, filePosition);
    header.append(kIndividualFileHeaderSize - header.size(), '\0');
    // The header and the range it replaces are both 17 bytes, so data already in place is not
    // shifted.
    reply.replace(0, kIndividualFileHeaderSize, header);
}

CodecError ParseIndividualFileReply(std::string_view data, IndividualFileReply& out) {
    out = IndividualFileReply{};
    if (data.size() < kIndividualFileMinSize) return CodecError::TooShort;
    out.Result = *wire::ReadInt32(data, 0);
    out.FileSize = *wire::ReadInt32(data, 4);
    out.FilePosition = *wire::ReadInt32(data, 8);
    out.Data = data.substr(17);
    return CodecError::None;
}

CodecError ReadBytesOf(const IndividualFileReply& reply, std::string_view& bytes) {
    bytes = {};
    if (reply.Result < 0) return CodecError::BadLength;
    // Data may be longer than the result: a result of 0 can still come with the one padding byte,
    // which substr cuts off. A result of 5 with 3 bytes present is BadLength.
    if (static_cast<std::size_t>(reply.Result) > reply.Data.size()) return CodecError::BadLength;
    bytes = reply.Data.substr(0, static_cast<std::size_t>(reply.Result));
    return CodecError::None;
}

void AppendRecordBlockReply(const RecordBlockReply& reply, std::string& out) {
    out += static_cast<char>(reply.Ok ? 1 : 0);
    // Cut to 255 because the length travels in one byte. The padding below then keeps the record
    // count at offset 1 + 1 + 255 = 257 whatever the text's length.
    auto text = std::string_view(reply.Text).substr(0, kCountedTextMax);
    out += static_cast<char>(text.size());
    out += text;
    out.append(kCountedTextMax - text.size(), '\0');
    wire::AppendInt32(out, reply.RecordCount);
    wire::AppendDouble(out, reply.ChangeStamp);
    wire::AppendInt32(out, reply.FirstValue);
    wire::AppendInt32(out, reply.SecondValue);
    AppendCountedBody(out, reply.Body);
}

std::string BuildRecordBlockReply(const RecordBlockReply& reply) {
    std::string out;
    out.reserve(kRecordBlockMinSize + reply.Body.size());
    AppendRecordBlockReply(reply, out);
    return out;
}

CodecError ParseRecordBlockReply(std::string_view data, RecordBlockReply& out) {
    out = RecordBlockReply{};
    if (data.size() < kRecordBlockMinSize) return CodecError::TooShort;
    out.Ok = data[0] != 0;
    // Read as unsigned, since a length such as 200 would be negative in a signed char and become a
    // huge count. Even 255 ends at offset 257, inside the checked minimum.
    auto textLength = static_cast<unsigned char>(data[1]);
    out.Text.assign(data.substr(2, textLength));
    out.RecordCount = *wire::ReadInt32(data, 257);
    out.ChangeStamp = *wire::ReadDouble(data, 261);
    out.FirstValue = *wire::ReadInt32(data, 269);
    out.SecondValue = *wire::ReadInt32(data, 273);
    // The body's length is at 277 and its bytes start at 281; a body holding a zero byte comes
    // back cut there.
    return ReadCountedBody(data, 277, out.Body);
}

}  // namespace kovra
