// Feeds arbitrary bytes to every parser of the request codec: the request and
// reply envelopes, each reply data layout and the text lines inside replies.
// A parse that succeeds must survive a re-encode and decode unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dataclient/codec/commands.h"
#include "dataclient/codec/envelope.h"
#include "dataclient/codec/reply_layouts.h"

namespace {

void Check(bool condition) {
    // Aborts instead of using assert, so the checks also work in builds that define NDEBUG.
    if (!condition) std::abort();
}

// Stricter than the reply check: whatever DecodeRequest accepts must encode back to the very same
// bytes, not merely to an equal request.
void RequestRoundTrip(std::string_view bytes) {
    kovra::RequestEnvelope request;
    if (kovra::DecodeRequest(bytes, request) != kovra::CodecError::None) return;
    // A request can decode and still name a command that FindCommand does not know. The answer
    // about bad parameters is dropped, as the call is made only to exercise it.
    if (const auto* spec = kovra::FindCommand(request.Command)) {
        (void)kovra::FindBadParameter(*spec, request);
    }
    std::string again;
    Check(kovra::EncodeRequest(request, again) == kovra::CodecError::None);
    Check(again == bytes);
}

void ReplyRoundTrip(std::string_view bytes) {
    kovra::ReplyEnvelope reply;
    if (kovra::DecodeReply(bytes, reply) != kovra::CodecError::None) return;
    std::string again;
    // The encoder may refuse a reply that was decoded, which is no failure here. When it accepts,
    // the decoded fields are compared and not the bytes, so a different but equal encoding passes.
    if (kovra::EncodeReply(reply, again) != kovra::CodecError::None) return;
    kovra::ReplyEnvelope second;
    Check(kovra::DecodeReply(again, second) == kovra::CodecError::None);
    Check(second.Message == reply.Message && second.Data == reply.Data);
}

void Layouts(std::string_view bytes) {
    std::string text;
    (void)kovra::ParseTextReply(bytes, text);
    kovra::AuthenticationReply auth;
    (void)kovra::ParseAuthenticationReply(bytes, auth);
    kovra::FilePositionReply position;
    (void)kovra::ParseFilePositionReply(bytes, position);
    kovra::IndividualFileReply file;
    // The read bytes are asked for only when the parse succeeded, since a failed one may leave the
    // reply half filled.
    if (kovra::ParseIndividualFileReply(bytes, file) == kovra::CodecError::None) {
        std::string_view read;
        (void)kovra::ReadBytesOf(file, read);
    }
    kovra::RecordBlockReply block;
    (void)kovra::ParseRecordBlockReply(bytes, block);
    (void)kovra::ParseBlockLines(bytes);
    (void)kovra::ParseNameValueLines(bytes);
    (void)kovra::FindLineValue(bytes, "SDAUTSERVIDORNOME");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RequestRoundTrip(bytes);
    ReplyRoundTrip(bytes);
    Layouts(bytes);
    return 0;
}
