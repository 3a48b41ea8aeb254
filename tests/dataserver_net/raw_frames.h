// Frames built by hand for tests that put chosen bytes on the wire: an
// envelope with a chosen request number, compressed with or without its
// declared plain size, between the frame markers.
#pragma once

#include <zstd.h>

#include <string>
#include <string_view>

#include "dataclient/codec/envelope.h"
#include "protocol/frame_markers.h"

namespace kovra::testing_support {

inline std::string NumberedEnvelope(RequestEnvelope request, int number) {
    request.RequestNumber = number;
    std::string bytes;
    EncodeRequest(request, bytes);
    return bytes;
}

inline std::string Framed(std::string_view compressed) {
    return std::string(kFrameStartMarker) + std::string(compressed) + std::string(kFrameEndMarker);
}

inline std::string Compressed(std::string_view plain, int level = 1) {
    std::string out(ZSTD_compressBound(plain.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), plain.data(), plain.size(), level));
    return out;
}

// A zstd frame that does not declare its plain size, as a streaming writer makes.
inline std::string CompressedWithoutSize(std::string_view plain) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    std::string out(ZSTD_compressBound(plain.size()) + 64, '\0');
    ZSTD_inBuffer in{plain.data(), plain.size(), 0};
    ZSTD_outBuffer sink{out.data(), out.size(), 0};
    while (ZSTD_compressStream2(context, &sink, &in, ZSTD_e_end) != 0) {
    }
    ZSTD_freeCCtx(context);
    out.resize(sink.pos);
    return out;
}

}  // namespace kovra::testing_support
