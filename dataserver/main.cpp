// kovra-dataserver: creates an office, imports its companies and users, and
// serves it. Parses the command line and wires the parts; nothing else.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "dataserver/access_token.h"
#include "dataserver/backup/admin_socket.h"
#include "dataserver/backup/backup_commands.h"
#include "dataserver/data_server.h"
#include "dataserver/owner_only_file.h"
#include "dataserver/server_settings.h"
#include "dataserver/store/office_service.h"
#include "dataserver/store/sqlite_db.h"
#include "dataserver/tls_certificate.h"
#include "dataserver/workstation_settings.h"
#include "foundation/code_page.h"

namespace {

namespace fs = std::filesystem;
using namespace kovra::server;
using kovra::Utf8Text;

constexpr const char* kUsage =
    "usage: kovra-dataserver init [--demo | --restricted] DIR\n"
    "       kovra-dataserver serve DIR [--port N] [--address A] [--tls-port N|off]\n"
    "                                  [--tls-address A]\n"
    "       kovra-dataserver fingerprint DIR\n"
    "       kovra-dataserver workstation-settings DIR\n"
    "       kovra-dataserver check-access DIR USER\n"
    "       kovra-dataserver import-companies DIR FILE.csv\n"
    "       kovra-dataserver import-users DIR FILE.csv\n";

// Failures answer 1 and a wrong command line answers 2, so scripts can tell them apart. Both write
// to stderr, which leaves stdout to the results.
int Fail(const std::string& text) {
    std::cerr << "kovra-dataserver: " << text << "\n";
    return 1;
}

int Usage() {
    std::cerr << kUsage << kBackupUsage;
    return 2;
}

int Init(const std::vector<std::string>& args) {
    // The flag counts only as the first word. "init --demo DIR" has two words and passes; "init
    // DIR --demo" is taken as no flag with two words, and "init --demo" lacks the directory, so
    // both end in the usage text.
    const bool demo = !args.empty() && args[0] == "--demo";
    const bool restricted = !args.empty() && args[0] == "--restricted";
    if (args.size() != (demo || restricted ? 2u : 1u)) return Usage();
    fs::path dir = args.back();
    // The settings file marks a finished office. It is saved as the last step below, so after a
    // failure before that this test does not stop a second try.
    if (fs::exists(SettingsPath(dir))) {
        return Fail(SettingsPath(dir).string() + " exists: the office is already set up");
    }
    auto error = demo ? CreateDemoOffice(dir) : CreateOffice(dir, restricted ? 1 : 0);
    if (!error.empty()) return Fail(error);
    ServerSettings settings;
    try {
        settings.AccessToken = DrawAccessToken();
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    settings.TlsCertificate = kCertificateFileName;
    settings.TlsKey = kKeyFileName;
    error = CreateSelfSignedCertificate(dir / kCertificateFileName, dir / kKeyFileName,
                                        settings.ServerName);
    // From here each step runs only while error is still empty, so one check at the end covers
    // them all and the first failure is the one reported.
    std::string fingerprint;
    if (error.empty()) fingerprint = ReadCertificateFingerprint(dir / kCertificateFileName, error);
    if (error.empty()) error = SaveSettings(dir, settings);
    if (!error.empty()) return Fail(error);
    std::cout << "office created in " << dir.string() << "; settings and access token in "
              << SettingsPath(dir).string() << "\n"
              << "TLS certificate " << (dir / kCertificateFileName).string()
              << ", SHA-256 fingerprint " << fingerprint << "\n"
              << "(kovra-dataserver fingerprint " << dir.string() << " prints it again)\n";
    if (!demo) {
        std::cout << "access settings " << (dir / "BREDAS" / "NYGSR").string() << ": AD="
                  << (restricted ? "1, each user works for the companies of his empresas"
                                 : "0, every user works for every company")
                  << "\n";
    }
    return 0;
}

// The SHA-256 fingerprint of the certificate the TLS port presents, as the
// workstations' TLS_FINGERPRINT names it.
int Fingerprint(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    const fs::path dir = args[0];
    ServerSettings settings;
    auto error = LoadSettings(dir, settings);
    if (!error.empty()) return Fail(error);
    if (settings.TlsCertificate.empty()) return Fail("TLS_CERTIFICATE is not set in the settings");
    // Follows the name in the settings, not the one init uses, so a replaced certificate is read
    // as well. A running server loaded its certificate at start, so after a replacement this
    // prints the new file's fingerprint while the port still presents the old one until a restart.
    const fs::path certificate = OfficeFile(dir, settings.TlsCertificate);
    const std::string fingerprint = ReadCertificateFingerprint(certificate, error);
    if (!error.empty()) return Fail(error);
    std::cout << fingerprint << "\n";
    return 0;
}

int WorkstationSettings(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    fs::path dir = args[0];
    ServerSettings settings;
    auto error = LoadSettings(dir, settings);
    if (!error.empty()) return Fail(error);
    const auto text = FormatWorkstationSettings(dir, settings, error);
    if (!error.empty()) return Fail(error);
    const fs::path file = dir / kWorkstationFileName;
    error = WriteOwnerOnlyFile(file, text);
    if (!error.empty()) return Fail(error);
    std::cout << "workstation settings in " << file.string()
              << " (it holds the access token: hand it over privately)\n";
    // Only warnings: the file is already written and the command still answers 0. They go to
    // stderr, apart from the result line.
    if (settings.TlsPort == kTlsOff) {
        std::cerr << "kovra-dataserver: TLS_PORT is off: workstations will send the access token "
                     "and everything else in the clear\n";
        // Matches the flag the data server hands to each session: TLS or a loopback address counts
        // as protected, plain TCP from elsewhere does not.
        if (settings.CheckAccess) {
            std::cerr << "kovra-dataserver: CHECK_ACCESS=1 takes logins only over TLS or from "
                         "this machine: workstations elsewhere cannot log in\n";
        }
    }
    return 0;
}

int CheckAccess(const std::vector<std::string>& args) {
    if (args.size() != 2) return Usage();
    // The file-store settings, when the office has its settings file.
    AccessOptions options;
    ServerSettings settings;
    // A failed load is not an error here: the options then keep their defaults, and the user's
    // access is described all the same.
    if (LoadSettings(args[0], settings).empty()) {
        options.FileStoreUsers = settings.FileStoreUsers;
        options.FileStoreProfiles = settings.FileStoreProfiles;
    }
    std::string error;
    const auto text = DescribeUserAccess(args[0], args[1], error, options);
    // The error text is converted just like the report, before it reaches the terminal.
    if (!error.empty()) return Fail(Utf8Text(error));
    // The report is the system's cp1252 text; the terminal speaks UTF-8.
    std::cout << Utf8Text(text);
    return 0;
}

// Answers nothing unless the whole text is a number in range. "80x" parses as 80 but uses 2 of 3
// characters and is refused; "abc" and a number too large for int throw and end up there too. Port
// 0 is allowed and lets the system pick a free one.
std::optional<int> ReadPort(const std::string& text) {
    try {
        std::size_t used = 0;
        int port = std::stoi(text, &used);
        if (used == text.size() && port >= 0 && port <= 65535) return port;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Every connection and every open table holds descriptors: take all the
// system allows this process.
void RaiseDescriptorLimit() {
    rlimit limit{};
    // Nothing to do when the soft limit already equals the hard one. A failure is not reported:
    // the server goes on with the limit it has.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

int Serve(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    fs::path dir = args[0];
    ServerSettings settings;
    auto error = LoadSettings(dir, settings);
    if (!error.empty()) return Fail(error);
    // Options come in pairs of name and value, so a name without a value ends in the usage text.
    // They override the loaded settings for this run only, since nothing is saved, and when one is
    // given twice the last wins.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return Usage();
        if (args[i] == "--port") {
            auto port = ReadPort(args[i + 1]);
            if (!port) return Fail("--port must be a number from 0 to 65535");
            settings.Port = *port;
        } else if (args[i] == "--address") {
            settings.Address = args[i + 1];
        } else if (args[i] == "--tls-address") {
            settings.TlsAddress = args[i + 1];
        } else if (args[i] == "--tls-port") {
            auto port = ReadPort(args[i + 1]);
            // ReadPort answers nothing both for "off" and for nonsense, so the text itself
            // decides; what passes without a number becomes kTlsOff below.
            if (!port && args[i + 1] != "off") {
                return Fail("--tls-port must be off or a number from 0 to 65535");
            }
            settings.TlsPort = port.value_or(kTlsOff);
        } else {
            return Usage();
        }
    }
    // A client that vanishes mid-reply must not end the server.
    ::signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();
    SetStatementTimeLimit(std::chrono::seconds(settings.StatementSeconds));
    StoreLimits limits;
    limits.IdleTables = settings.IdleTables;
    limits.SessionTables = settings.SessionTables;
    limits.EventLogBytes = settings.EventLogBytes;
    limits.SessionMemoryBytes = settings.SessionMemoryBytes;
    limits.FreeSpaceFloor = settings.FreeSpaceFloor;
    limits.OfficeQuotaBytes = settings.OfficeQuotaBytes;
    limits.SessionQuotaBytes = settings.SessionQuotaBytes;
    limits.Access.CheckAccess = settings.CheckAccess;
    limits.Access.FirstDelay = std::chrono::milliseconds(settings.LoginDelayMs);
    limits.Access.FileStoreUsers = settings.FileStoreUsers;
    limits.Access.FileStoreProfiles = settings.FileStoreProfiles;
    for (const auto& name : {settings.TlsCertificate, settings.TlsKey}) {
        if (!name.empty()) limits.ServerFiles.push_back(OfficeFile(dir, name));
    }
    // Declared before the server, whose handler and hooks hold references to it. Locals are
    // destroyed in reverse order, so the server and its connections are gone before the service
    // is. The settings above must outlive the server for the same reason.
    OfficeService service(dir, limits);
    DataServer server(
        settings,
        [&service](int session, const kovra::RequestEnvelope& request,
                   const std::function<void()>& keepAlive) {
            return service.Handle(session, request, keepAlive);
        },
        SessionHooks{[&service](int session, const std::string& address, bool protectedWay) {
                         service.OpenSession(session, address, protectedWay);
                     },
                     [&service](int session) { service.CloseSession(session); }});
    // A port that cannot be bound ends the command here, before the admin socket is started or
    // anything is announced.
    error = server.Listen(settings.Address, settings.Port);
    if (!error.empty()) return Fail(error);
    if (settings.TlsPort != kTlsOff) {
        if (settings.TlsCertificate.empty() || settings.TlsKey.empty()) {
            return Fail("--tls-port needs TLS_CERTIFICATE and TLS_KEY in the settings");
        }
        error = server.ListenTls(settings.TlsListenAddress(), settings.TlsPort,
                                 OfficeFile(dir, settings.TlsCertificate),
                                 OfficeFile(dir, settings.TlsKey));
        if (!error.empty()) return Fail(error);
    }
    // Snapshots and checks of the running office, asked by local admin commands
    // once the office is served.
    AdminSocket admin(dir, service, settings.ServerVersion);
    // A failure here only warns, and the office is served without the admin socket.
    if (auto adminError = admin.Start(); !adminError.empty()) {
        std::cerr << "kovra-dataserver: " << adminError
                  << " (snapshots are taken with the server stopped)\n";
    }
    // One write, so that a reader of the first line alone does not miss the second.
    std::string listening = "kovra-dataserver listening on " + server.ListeningOn() + "\n";
    // The addresses are asked from the bound sockets, so with --port 0 the line names the real
    // port, which a calling script can read from it.
    if (settings.TlsPort != kTlsOff) {
        listening += "kovra-dataserver listening with TLS on " + server.ListeningWithTlsOn() + "\n";
    }
    // Flushed by hand, because output to a pipe is buffered and Run does not return until the
    // server ends. The sockets already listen, so a client that connects on seeing this line is
    // queued until Run accepts it.
    std::cout << listening << std::flush;
    // Blocks until a signal or Stop ends the loop; a normal stop therefore answers 0.
    server.Run();
    return 0;
}

int Import(const std::string& what, const std::vector<std::string>& args) {
    if (args.size() != 2) return Usage();
    ImportReport report;
    // The command name picks the importer. main passes only the two import commands, so the other
    // branch is always import-users.
    auto error = what == "import-companies" ? ImportCompanies(args[0], args[1], &report)
                                            : ImportUsers(args[0], args[1], &report);
    if (!error.empty()) return Fail(error);
    std::cout << "imported " << report.Stored;
    // Warnings do not make the import fail: they go to stderr and the command still answers 0.
    std::cerr << report.Warnings;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string command = argv[1];
    // Holds only the words after the command, so args[0] in each command function is its first
    // option or the directory. It is empty when nothing follows.
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "init") return Init(args);
    if (command == "serve") return Serve(args);
    if (command == "fingerprint") return Fingerprint(args);
    if (command == "workstation-settings") return WorkstationSettings(args);
    if (command == "check-access") return CheckAccess(args);
    if (command == "import-companies" || command == "import-users") return Import(command, args);
    if (command == "snapshot") return SnapshotCommand(args);
    if (command == "verify") return VerifyCommand(args);
    if (command == "restore") return RestoreCommand(args);
    if (command == "check") return CheckCommand(args);
    // An unknown command gets the usage text and exit code 2, the same as no command at all.
    return Usage();
}
