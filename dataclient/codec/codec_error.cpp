/*
 * Gives each codec error a short constant phrase. The texts are string literals, so the pointer
 * stays valid for the whole run and the caller must not free it.
 */
#include "dataclient/codec/codec_error.h"

namespace kovra {

const char* CodecErrorText(CodecError error) {
    // There is no default case, so compilers that check switches over enums can warn when a new
    // error has no text.
    switch (error) {
        case CodecError::None:
            return "no error";
        case CodecError::TooShort:
            return "too few bytes";
        case CodecError::TrailingBytes:
            return "bytes after the announced data";
        case CodecError::BadNumber:
            return "a number field is not a number";
        case CodecError::BadLength:
            return "a length points past the bytes received";
        case CodecError::MissingDataMarker:
            return "the data marker is missing";
        case CodecError::BadParameterLine:
            return "a parameter line is malformed";
        case CodecError::BadName:
            return "a parameter name cannot be sent";
        case CodecError::ValueHasLineBreak:
            return "a parameter value holds CR or LF";
        case CodecError::OutOfRange:
            return "a number does not fit its field";
        case CodecError::TextHasZeroByte:
            return "the message holds a zero byte";
    }
    // Reached for a value outside the enumerators, such as a number cast to CodecError.
    return "unknown error";
}

}  // namespace kovra
