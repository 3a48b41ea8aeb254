#pragma once
// What an installation of the programs knows about its office's data server
// beyond address and port: the access token the server expects at
// authentication, the name it must answer with, whether the way to it is
// protected by TLS (and which certificate to accept), and how many file
// pieces it takes in flight. The programs fill it (from
// their installation's configuration); nothing here is built into a program.

#include <cstdint>
#include <string>

namespace kovra {

struct InstallationSettings {
    // 23 upper-case letters and digits, sent with command 61.
    std::string AccessToken;
    // The name the data server must answer at authentication; the main window
    // refuses any other server.
    std::string ExpectedServerName;
    // How long the peer may take to answer the authentication before it is
    // given up as no data server (no question asked: a data server answers
    // at once).
    int32_t AuthenticationReplyMs = 10000;
    // Speak TLS with the data server: on TlsPort when above 0, else on the
    // workstation's port. Never falls back to plain.
    bool UseTls = false;
    int32_t TlsPort = 0;
    // SHA-256 fingerprint of the server's certificate ("AB:CD:..."): when set,
    // that certificate and no other is accepted; when empty, the certificate
    // must come from an authority the system trusts, for the server's name.
    std::string TlsFingerprint;
    // Requests kept on the wire at once: independent requests of a load, and
    // the pieces of a download. One request at a time is what every data
    // server takes; more only when the office's own server says it takes
    // them (its workstation settings), since it answers a connection's
    // requests strictly in order.
    int32_t RequestsInFlight = 1;
    // The office's own server checks logins and access itself (its
    // CHECK_ACCESS): the login sends the typed values to it
    // (messaging/kovra_login_servidor.h) before anything else is read.
    bool CheckAccess = false;
    // This workstation is one of the office's own: Kovra's library window
    // offers posting, changing and deleting stored files there.
    bool OfficeWorkstation = false;
};

}  // namespace kovra
