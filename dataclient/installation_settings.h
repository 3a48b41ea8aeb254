#pragma once
// What an installation of the programs knows about its office's data server
// beyond address and port: the access token the server expects at
// authentication and the name it must answer with. The programs fill it (from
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
    // This workstation is one of the office's own: Kovra's library window
    // offers posting, changing and deleting stored files there.
    bool OfficeWorkstation = false;
};

}  // namespace kovra
