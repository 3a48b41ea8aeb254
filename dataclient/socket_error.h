#pragma once
// Connection errors as the user sees them. The error numbers and descriptions
// are the ones of the office's original workstation sockets; the platform's
// own errors (errno values, resolver failures) are translated onto them here
// and nowhere else, so every message names the same numbers on every system.

#include <string>
#include <system_error>

namespace kovra {

// What the connection was doing when the error happened.
enum SocketErrorCategory : int {
    kSocketErrorUnspecified = 0,
    kSocketErrorSend = 1,
    kSocketErrorReceive = 2,
    kSocketErrorConnect = 3,
    kSocketErrorDisconnect = 4,
    kSocketErrorAccept = 5,
};

// Failures of a TLS connect, numbered after the Windows ones.
enum TlsErrorNumber : int {
    kTlsFingerprintMismatch = 20001,   // not the certificate pinned in the installation
    kTlsCertificateUntrusted = 20002,  // no trusted authority vouches for it, or not this host's
    kTlsHandshakeFailed = 20003,       // the peer does not speak TLS, or broke off
};

std::string SocketErrorCategoryText(int category);

// Short description of a (Windows-numbered) error; empty for numbers not known.
std::string SocketErrorDescription(int number);

// Translates a platform errno value onto the Windows numbering; values that have
// no counterpart are answered unchanged.
int SocketErrorNumberFromErrno(int errnoValue);

// Translates an error of the connection layer (system, resolver or Asio's own)
// onto the Windows numbering.
int SocketErrorNumber(const std::error_code& error);

// "Erro no Cliente de Dados.\rCategoria : ...": the text shown for a connection error.
std::string SocketErrorMessage(int category, int number);

}  // namespace kovra
