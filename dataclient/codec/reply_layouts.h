// The layouts of reply data, built by the data server and parsed by the
// client. Parsers check every length against the bytes actually present and
// answer a CodecError instead of reading past them; the client turns that
// into its "data received differs" failure. Numbers are little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dataclient/codec/codec_error.h"
#include "dataclient/codec/text_lines.h"

namespace kovra {

// Commands 63 and 64: a byte not read, int32 length L, L bytes of text, a zero.
std::string BuildTextReply(std::string_view text);
CodecError ParseTextReply(std::string_view data, std::string& text);

// Command 61: uint16 result (0 accepted), int32 length L, L bytes of text, a zero.
struct AuthenticationReply {
    std::uint16_t Result = 0;
    std::string Text;
};
std::string BuildAuthenticationReply(const AuthenticationReply& reply);
CodecError ParseAuthenticationReply(std::string_view data, AuthenticationReply& out);

// Commands 10, 11, 58: a 22-byte header, then records (11) or entries (58).
struct FilePositionReply {
    std::int32_t RecordsInReply = 0;
    std::int32_t RecordCount = 0;
    std::int32_t Position = 0;
    std::uint8_t Flag = 0;
    std::int32_t FilePosition = 0;
    std::int32_t FileRecordCount = 0;
    std::uint8_t FileFlag = 0;
    std::string_view Records;  // the bytes after the header (a view into the parsed data)
};
inline constexpr std::size_t kFilePositionHeaderSize = 22;
std::string BuildFilePositionReply(const FilePositionReply& reply);
CodecError ParseFilePositionReply(std::string_view data, FilePositionReply& out);

// Commands 69 to 80: int32 result, int32 size, int32 position, five bytes, data.
struct IndividualFileReply {
    std::int32_t Result = 0;
    std::int32_t FileSize = 0;
    std::int32_t FilePosition = 0;
    std::string_view Data;  // bytes from offset 17 (a view into the parsed data)
};
inline constexpr std::size_t kIndividualFileMinSize = 18;
inline constexpr std::size_t kIndividualFileHeaderSize = 17;
std::string BuildIndividualFileReply(std::int32_t result, std::int32_t fileSize,
                                     std::int32_t filePosition, std::string_view data = {});
// The same layout around data already placed in `reply` after room for the
// header (the data server reads a file's piece straight there).
void CompleteIndividualFileReply(std::string& reply, std::int32_t result, std::int32_t fileSize,
                                 std::int32_t filePosition);
CodecError ParseIndividualFileReply(std::string_view data, IndividualFileReply& out);
// The bytes an "AIRead" answered: its result counts them and they must be there.
CodecError ReadBytesOf(const IndividualFileReply& reply, std::string_view& bytes);

// Commands 88 to 120. The first 269 bytes are the table's status.
struct RecordBlockReply {
    bool Ok = false;
    std::string Text;  // counted text: the message, or the key for reads; at most 255
    std::int32_t RecordCount = 0;
    double ChangeStamp = 0;
    std::int32_t FirstValue = 0;
    std::int32_t SecondValue = 0;
    std::string Body;  // text part: record data, block lines, event lines, a file name
};
inline constexpr std::size_t kRecordBlockMinSize = 282;
inline constexpr std::size_t kCountedTextMax = 255;
// Appends the layout to `out` (the server builds its replies in place).
void AppendRecordBlockReply(const RecordBlockReply& reply, std::string& out);
std::string BuildRecordBlockReply(const RecordBlockReply& reply);
CodecError ParseRecordBlockReply(std::string_view data, RecordBlockReply& out);

}  // namespace kovra
