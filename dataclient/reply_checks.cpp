/*
 * Raises codec errors as EServidorDadosError; whatever is neither None nor TooShort becomes
 * kErrDataSize.
 */
#include "dataclient/reply_checks.h"

#include "dataclient/server_error.h"

namespace kovra {

void ThrowOnLayoutError(CodecError error) {
    if (error == CodecError::None) return;
    throw EServidorDadosError(error == CodecError::TooShort ? kErrUnexpectedData : kErrDataSize);
}

}  // namespace kovra
