/*
 * Checks, writes and reads both envelopes. Encoding validates the whole envelope before the first
 * byte is appended, which is how an error leaves the output as it was. Decoding walks forward from
 * fixed-width digit fields to the variable parts, confirming that enough bytes remain before it
 * cuts them out. A declared data length has to match the remaining bytes exactly, so one buffer
 * holds one envelope and nothing after it.
 */
#include "dataclient/codec/envelope.h"

#include <limits>

#include "dataclient/codec/wire_numbers.h"

namespace kovra {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Four command digits, ten request number digits and the line end: 16 bytes.
constexpr std::size_t kRequestHeader = 4 + 10 + 2;
// The marker's 17 characters, seven length digits and one zero byte: 25 bytes before the data.
constexpr std::size_t kDataPrefix = 17 + 7 + 1;

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

CodecError CheckParameter(std::string_view name, std::string_view value) {
    // A parameter named like the marker without its equals sign would be written as the marker
    // itself, and the decoder would stop reading parameters there. An equals sign is refused in
    // the name alone, because the decoder splits at the first one: "A=B=C" gives name "A" and
    // value "B=C".
    if (name.empty() || name.find('=') != std::string_view::npos || HasLineBreak(name) ||
        name == kDataMarker.substr(0, kDataMarker.size() - 1)) {
        return CodecError::BadName;
    }
    if (HasLineBreak(value)) return CodecError::ValueHasLineBreak;
    return CodecError::None;
}

CodecError CheckRequest(const RequestEnvelope& request) {
    if (request.Command < 0 || request.Command > 9999) return CodecError::OutOfRange;
    if (request.RequestNumber < 0) return CodecError::OutOfRange;
    if (request.Data.size() > kMaxDataLength) return CodecError::OutOfRange;
    for (const auto& [name, value] : request.Params) {
        if (auto error = CheckParameter(name, value); error != CodecError::None) return error;
    }
    return CodecError::None;
}

bool FitsInt(long long value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

CodecError DecodeParameterLines(std::string_view bytes, std::size_t& pos, RequestEnvelope& out) {
    // pos stays at the start of a line and never goes past the end, so substr cannot throw. When
    // the bytes run out before the marker, the search for a line end fails and the loop leaves
    // with MissingDataMarker.
    while (!bytes.substr(pos).starts_with(kDataMarker)) {
        auto end = bytes.find(kLineEnd, pos);
        if (end == std::string_view::npos) return CodecError::MissingDataMarker;
        auto line = bytes.substr(pos, end - pos);
        auto equals = line.find('=');
        // The line was cut at the first CR LF pair, so a break found here is a lone CR or LF. An
        // empty value is accepted, an empty name is not.
        if (equals == std::string_view::npos || equals == 0 || HasLineBreak(line)) {
            return CodecError::BadParameterLine;
        }
        out.Params.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        pos = end + kLineEnd.size();
    }
    return CodecError::None;
}

CodecError DecodeRequestData(std::string_view bytes, std::size_t pos, RequestEnvelope& out) {
    // The marker has already been matched at pos, so the subtraction cannot wrap.
    if (bytes.size() - pos < kDataPrefix) return CodecError::TooShort;
    auto length = wire::ReadDigits(bytes.substr(pos + kDataMarker.size(), 7));
    if (!length) return CodecError::BadNumber;
    if (bytes[pos + kDataMarker.size() + 7] != '\0') return CodecError::MissingDataMarker;
    pos += kDataPrefix;
    auto available = bytes.size() - pos;
    // With three data bytes present, 0000003 is accepted, 0000004 is BadLength and 0000002 is
    // TrailingBytes.
    if (static_cast<std::size_t>(*length) > available) return CodecError::BadLength;
    if (static_cast<std::size_t>(*length) < available) return CodecError::TrailingBytes;
    out.Data.assign(bytes.substr(pos));
    return CodecError::None;
}

}  // namespace

std::string_view BooleanText(bool value, BooleanForm form) {
    if (form == BooleanForm::SimNao) return value ? "SIM" : "NAO";
    return value ? "S" : "N";
}

std::string SuffixedName(std::string_view base, int suffix) {
    std::string name(base);
    if (suffix >= 0) name += std::to_string(suffix);
    return name;
}

void RequestEnvelope::AddText(std::string_view name, std::string_view value) {
    Params.emplace_back(name, value);
}

void RequestEnvelope::AddInt(std::string_view name, long long value) {
    Params.emplace_back(name, std::to_string(value));
}

void RequestEnvelope::AddBool(std::string_view name, bool value, BooleanForm form) {
    Params.emplace_back(name, BooleanText(value, form));
}

// The pointer leads into Params, so adding another parameter can invalidate it.
const std::string* RequestEnvelope::Find(std::string_view name) const {
    for (const auto& [key, value] : Params) {
        if (key == name) return &value;
    }
    return nullptr;
}

CodecError EncodeRequest(const RequestEnvelope& request, std::string& out) {
    if (auto error = CheckRequest(request); error != CodecError::None) return error;
    wire::AppendZeroPadded(out, request.Command, 4);
    wire::AppendZeroPadded(out, request.RequestNumber, 10);
    out += kLineEnd;
    for (const auto& [name, value] : request.Params) {
        out += name;
        out += '=';
        out += value;
        out += kLineEnd;
    }
    out += kDataMarker;
    wire::AppendZeroPadded(out, static_cast<long long>(request.Data.size()), 7);
    out += '\0';
    out += request.Data;
    return CodecError::None;
}

CodecError DecodeRequest(std::string_view bytes, RequestEnvelope& out) {
    out = RequestEnvelope{};
    out.RequestNumber = -1;
    // The number is read before the full header is required, so a request cut off after 14 bytes
    // still yields it. Ten digits can reach 9999999999, which an int cannot hold; such a number
    // stays -1 and is refused as BadNumber once the header is complete.
    if (bytes.size() >= 14) {
        auto number = wire::ReadDigits(bytes.substr(4, 10));
        if (number && FitsInt(*number)) out.RequestNumber = static_cast<int>(*number);
    }
    if (bytes.size() < kRequestHeader) return CodecError::TooShort;
    auto command = wire::ReadDigits(bytes.substr(0, 4));
    if (!command || out.RequestNumber < 0) return CodecError::BadNumber;
    out.Command = static_cast<int>(*command);
    if (bytes.substr(14, 2) != kLineEnd) return CodecError::BadParameterLine;
    std::size_t pos = kRequestHeader;
    if (auto error = DecodeParameterLines(bytes, pos, out); error != CodecError::None) {
        return error;
    }
    return DecodeRequestData(bytes, pos, out);
}

CodecError EncodeReply(const ReplyEnvelope& reply, std::string& out) {
    // The head already checks and announces the size of reply.Data, so only the bytes themselves
    // remain to be added.
    const CodecError error = EncodeReplyHead(reply, out);
    if (error == CodecError::None) out += reply.Data;
    return error;
}

CodecError EncodeReplyHead(const ReplyEnvelope& reply, std::string& out) {
    if (reply.RequestNumber < 0 || reply.ResultCode < 0 || reply.ResultCode > 999 ||
        reply.Message.size() > kMaxMessageLength || reply.Data.size() > kMaxDataLength) {
        return CodecError::OutOfRange;
    }
    if (reply.Message.find('\0') != std::string::npos) return CodecError::TextHasZeroByte;
    wire::AppendZeroPadded(out, reply.RequestNumber, 10);
    wire::AppendZeroPadded(out, reply.ResultCode, 3);
    wire::AppendZeroPadded(out, static_cast<long long>(reply.Message.size()), 5);
    out += reply.Message;
    wire::AppendZeroPadded(out, static_cast<long long>(reply.Data.size()), 7);
    out += '\0';
    return CodecError::None;
}

CodecError DecodeReplyView(std::string_view bytes, ReplyView& out) {
    out = ReplyView{};
    if (bytes.size() < 18) return CodecError::TooShort;
    auto number = wire::ReadBlankPaddedNumber(bytes.substr(0, 10));
    auto code = wire::ReadBlankPaddedNumber(bytes.substr(10, 3));
    auto messageLength = wire::ReadBlankPaddedNumber(bytes.substr(13, 5));
    if (!number || !code || !messageLength) return CodecError::BadNumber;
    if (*number < 0 || !FitsInt(*number)) return CodecError::OutOfRange;
    // Tested before the casts below, which would turn a negative length into a huge size.
    if (*messageLength < 0) return CodecError::BadLength;
    out.RequestNumber = static_cast<int>(*number);
    out.ResultCode = static_cast<int>(*code);
    std::size_t pos = 18;
    if (static_cast<std::size_t>(*messageLength) > bytes.size() - pos) return CodecError::BadLength;
    out.Message = bytes.substr(pos, static_cast<std::size_t>(*messageLength));
    pos += static_cast<std::size_t>(*messageLength);
    // Seven length digits and the separator must follow the message, so the shortest reply,
    // without message or data, is 18 + 8 = 26 bytes.
    if (bytes.size() - pos < 8) return CodecError::TooShort;
    auto dataLength = wire::ReadBlankPaddedNumber(bytes.substr(pos, 7));
    if (!dataLength) return CodecError::BadNumber;
    if (*dataLength < 0) return CodecError::BadLength;
    pos += 8;  // the separator byte is skipped whatever it holds
    auto available = bytes.size() - pos;
    if (static_cast<std::size_t>(*dataLength) > available) return CodecError::BadLength;
    if (static_cast<std::size_t>(*dataLength) < available) return CodecError::TrailingBytes;
    out.Data = bytes.substr(pos);
    return CodecError::None;
}

CodecError DecodeReply(std::string_view bytes, ReplyEnvelope& out) {
    ReplyView view;
    // The fields are copied even on an error, so those read before the failure reach the caller.
    // Data is set last and stays empty unless the whole reply was sound.
    const CodecError error = DecodeReplyView(bytes, view);
    out.RequestNumber = view.RequestNumber;
    out.ResultCode = view.ResultCode;
    out.Message.assign(view.Message);
    out.Data.assign(view.Data);
    return error;
}

}  // namespace kovra
