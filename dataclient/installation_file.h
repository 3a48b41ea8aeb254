#pragma once
// The installation settings of the workstation's programs (Kovra and
// kovra-cli): the access token the office's data server expects and the name
// it must answer with. They live in "installation.ini" in the user's
// configuration folder (the folder of the per-user settings store:
// $KOVRA_CONFIG_DIR, else $XDG_CONFIG_HOME/kovra, else ~/.config/kovra), as
// lines
//
//   ACCESS_TOKEN=<the ACCESS_TOKEN of the office's dataserver.ini>
//   SERVER_NAME=<the SERVER_NAME of the office's dataserver.ini>
//
// named as in dataserver.ini, so the administrator copies the two lines, and
// the lines of the way to the server, which the office's
// `kovra-dataserver workstation-settings` writes with the two above:
//
//   TLS=1                      speak TLS with the server (0: plain TCP)
//   TLS_PORT=<port>            the server's TLS port (else the workstation's port)
//   TLS_FINGERPRINT=<AB:CD:..> the SHA-256 fingerprint of the server's certificate
//   REQUESTS_IN_FLIGHT=<n>     requests kept on the wire (default 1); the older
//                              PIECES_IN_FLIGHT is read the same way
//   CHECK_ACCESS=1             the server checks the login itself (default 0)
//
// The same file holds the web-site keys (website/site_settings.h). The file
// holds a secret: keep it readable by its owner only. A missing file or name
// leaves the value empty (an empty server name is not checked).

#include <filesystem>
#include <string>

#include "dataclient/installation_settings.h"

namespace kovra {

std::filesystem::path InstallationFile();

// False when the file could not be read.
bool ReadInstallation(const std::filesystem::path& file, InstallationSettings& settings);

// The warning to show when the file holds an access token and others than its
// owner may read it; empty otherwise (no file, no token, owner-only).
std::string InstallationFileWarning(const std::filesystem::path& file,
                                    const InstallationSettings& settings);

}  // namespace kovra
