// The installation file that an office hands to its workstations: what a
// workstation needs beyond the server's address to work with this server
// (the access token, the name the server answers with, TLS and its pinned
// certificate, the requests the server takes in flight), in the lines the
// client programs read from their "installation.ini".
#pragma once

#include <filesystem>
#include <string>

#include "dataserver/server_settings.h"

namespace kovra::server {

inline constexpr const char* kWorkstationFileName = "installation.ini";
// Requests this server lets a workstation keep on the wire: it answers a
// connection's requests strictly in order (a reply never overtakes an earlier
// one), so a load's independent requests travel together and cost one round
// trip; past its backlog of unsent replies it stops reading until the client
// takes them, so the number bounds the client's waiting replies only.
inline constexpr int kOwnServerRequestsInFlight = 1024;

// The file's text. With TLS the fingerprint is that of the certificate the
// settings name; `error` is set when it cannot be read or the TLS port is not
// a fixed one.
std::string FormatWorkstationSettings(const std::filesystem::path& officeDir,
                                      const ServerSettings& settings, std::string& error);

}  // namespace kovra::server
