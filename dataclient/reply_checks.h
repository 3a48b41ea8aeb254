#pragma once
// Turns a reply-layout error of the codec into the data client's failure: too
// few bytes for the layout is "data received differs" (7), a length inside the
// reply that the bytes do not bear out is "size differs" (6).

#include "dataclient/codec/codec_error.h"

namespace kovra {

// Raises EServidorDadosError 7 or 6; does nothing for CodecError::None.
void ThrowOnLayoutError(CodecError error);

}  // namespace kovra
