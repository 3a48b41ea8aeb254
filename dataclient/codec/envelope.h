// The request and reply envelopes: the plain bytes between a frame's markers.
// A request is a fixed header, name=value parameter lines and a data part
// announced by the data marker; a reply is a fixed header with the result
// code, the server's message and the reply data. The client encodes requests
// and decodes replies; the data server does the reverse. No I/O here.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dataclient/codec/codec_error.h"

namespace kovra {

// Each boolean parameter travels in one of two fixed forms.
enum class BooleanForm { SimNao, SN };

std::string_view BooleanText(bool value, BooleanForm form);

// "SDBOOLEAN" with 2 gives "SDBOOLEAN2"; a negative suffix leaves the base.
std::string SuffixedName(std::string_view base, int suffix);

inline constexpr std::string_view kDataMarker = "$MARCAENVIODADOS=";
inline constexpr std::size_t kMaxDataLength = 9999999;
inline constexpr std::size_t kMaxMessageLength = 99999;

struct RequestEnvelope {
    int Command = 0;
    int RequestNumber = 0;
    std::vector<std::pair<std::string, std::string>> Params;
    std::string Data;

    void AddText(std::string_view name, std::string_view value);
    void AddInt(std::string_view name, long long value);
    void AddBool(std::string_view name, bool value, BooleanForm form);

    // First line with exactly this name, or nullptr.
    const std::string* Find(std::string_view name) const;
};

struct ReplyEnvelope {
    int RequestNumber = 0;
    int ResultCode = 0;
    std::string Message;
    std::string Data;
};

// A decoded reply whose texts stay in the bytes it was decoded from (no copy of
// the data part, which carries whole pieces of files).
struct ReplyView {
    int RequestNumber = 0;
    int ResultCode = 0;
    std::string_view Message;
    std::string_view Data;
};

// Encoders append to `out` so that a caller can lay the envelope out right
// after a frame marker without copying. On an error nothing is appended.
CodecError EncodeRequest(const RequestEnvelope& request, std::string& out);
CodecError EncodeReply(const ReplyEnvelope& reply, std::string& out);
// Everything of the reply's layout but its data, which is to follow it
// unchanged (the data server frames the two without joining them).
CodecError EncodeReplyHead(const ReplyEnvelope& reply, std::string& out);

// Decoders are strict about the layout and never read past `bytes`. When the
// request number field could be read, out.RequestNumber holds it even if a
// later part is malformed (the server still answers that request); otherwise
// it is -1.
CodecError DecodeRequest(std::string_view bytes, RequestEnvelope& out);
CodecError DecodeReply(std::string_view bytes, ReplyEnvelope& out);
// The same layout rules; out's views point into bytes.
CodecError DecodeReplyView(std::string_view bytes, ReplyView& out);

}  // namespace kovra
