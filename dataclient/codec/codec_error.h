// Errors of the request codec. Decoders never throw and never read past the
// bytes they were given: every malformed input ends in one of these values.
#pragma once

namespace kovra {

enum class CodecError {
    None = 0,
    TooShort,           // fewer bytes than the layout needs
    TrailingBytes,      // more bytes than the layout's lengths account for
    BadNumber,          // a fixed decimal field holds something else than digits
    BadLength,          // a length field is negative, too large or points past the end
    MissingDataMarker,  // the request has no data marker where one must begin
    BadParameterLine,   // a parameter line without "=" or without its CR LF
    BadName,            // a parameter name that cannot travel (empty, "=", CR, LF, the marker)
    ValueHasLineBreak,  // a parameter value with CR or LF would break the line layout
    OutOfRange,         // a number too large for its fixed-width field
    TextHasZeroByte,    // the reply message is text without zero bytes
};

const char* CodecErrorText(CodecError error);

}  // namespace kovra
