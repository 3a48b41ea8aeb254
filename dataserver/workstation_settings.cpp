/*
 * Builds the text as NAME=value lines and returns it; writing the file is left to the caller. A
 * refusal gives empty text with the reason in error, so test error before using the result.
 */
#include "dataserver/workstation_settings.h"

#include "dataserver/tls_certificate.h"

namespace kovra::server {

std::string FormatWorkstationSettings(const std::filesystem::path& officeDir,
                                      const ServerSettings& settings, std::string& error) {
    // With TLS off nothing below touches error, so an old message would otherwise look like a
    // refusal of this call.
    error.clear();
    std::string text =
        "ACCESS_TOKEN=" + settings.AccessToken + "\n" + "SERVER_NAME=" + settings.ServerName + "\n";
    if (settings.TlsPort == kTlsOff) {
        text += "TLS=0\n";
    } else {
        if (settings.TlsPort == 0) {
            error = "TLS_PORT=0 picks another port at every start: give it a fixed port";
            return {};
        }
        const std::string fingerprint =
            ReadCertificateFingerprint(OfficeFile(officeDir, settings.TlsCertificate), error);
        if (!error.empty()) return {};
        text += "TLS=1\nTLS_PORT=" + std::to_string(settings.TlsPort) + "\n" +
                "TLS_FINGERPRINT=" + fingerprint + "\n";
    }
    text += "REQUESTS_IN_FLIGHT=" + std::to_string(kOwnServerRequestsInFlight) + "\n";
    text += std::string("CHECK_ACCESS=") + (settings.CheckAccess ? "1" : "0") + "\n";
    return text;
}

}  // namespace kovra::server
