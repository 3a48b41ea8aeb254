#pragma once
// The one error the data client raises. Every failed request ends here: the
// client shows its text once (with the operation's prefix) and raises it, so
// whoever catches it must not show it a second time.

#include <stdexcept>
#include <string>

namespace kovra {

enum ServerErrorCode : int {
    kErrGeneric = 0,
    kErrTimeout = 1,
    kErrServer = 2,
    kErrTooManyRecords = 3,
    kErrRecordCountMismatch = 4,
    kErrHandleNotFound = 5,
    kErrDataSize = 6,
    kErrUnexpectedData = 7,
    kErrBusy = 8,
    kErrInvalidParameter = 9,
    kErrConnectionLost = 10,
};

// The fixed text of a code; empty for code 2 (always raised with the server's
// own text) and for codes outside 0..10.
std::string ServerErrorText(int code);

class EServidorDadosError : public std::runtime_error {
  public:
    // An empty text takes the fixed text of the code.
    explicit EServidorDadosError(int code, const std::string& text = {});

    int Code() const { return code_; }

  private:
    int code_;
};

}  // namespace kovra
