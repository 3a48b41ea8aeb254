// The data server's settings: DIR/dataserver.ini, name=value lines. The file
// holds the access token, so it is written readable by its owner only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::server {

inline constexpr std::string_view kSettingsFileName = "dataserver.ini";
// The name a client expects (it checks it after authenticating): 31 characters.
inline constexpr std::string_view kDefaultServerName = "KOVRA SERVIDOR DE DADOS OFICINA";
inline constexpr std::string_view kDefaultServerVersion = "20210221.00";
inline constexpr std::string_view kDefaultServerDescription = "Servidor de dados Kovra";
inline constexpr std::size_t kDefaultMaxUnpackedBytes = std::size_t{64} << 20;
// Table files kept open after their last entry leaves (about 80 KiB each).
inline constexpr std::size_t kDefaultIdleTables = 2048;
// A connection that has not authenticated within this many seconds is closed.
inline constexpr int kDefaultLoginSeconds = 30;

// Bounds that keep one client (or one address) from taking the server's
// memory, descriptors or time; each is a setting.
inline constexpr std::size_t kDefaultMaxConnections = 1000;
inline constexpr std::size_t kDefaultConnectionsPerAddress = 250;
inline constexpr std::size_t kDefaultSessionTables = 4096;
inline constexpr std::size_t kDefaultEventLogBytes = std::size_t{4} << 20;
inline constexpr std::size_t kDefaultSessionMemoryBytes = std::size_t{16} << 20;
inline constexpr std::size_t kDefaultParameterLines = 4096;
inline constexpr int kDefaultStatementSeconds = 10;
inline constexpr int kDefaultWindowLog = 23;
inline constexpr std::size_t kDefaultFreeSpaceFloor = std::size_t{64} << 20;
// TLS_PORT when it is off: the server listens on its plain port only.
inline constexpr int kTlsOff = -1;

struct ServerSettings {
    // The address the TLS port listens on.
    const std::string& TlsListenAddress() const {
        return TlsAddress.empty() ? Address : TlsAddress;
    }

    int Port = 499;
    std::string Address = "127.0.0.1";
    std::string AccessToken;
    std::string ServerName{kDefaultServerName};
    std::string ServerVersion{kDefaultServerVersion};
    std::string ServerDescription{kDefaultServerDescription};
    std::size_t MaxUnpackedBytes = kDefaultMaxUnpackedBytes;
    std::size_t IdleTables = kDefaultIdleTables;
    int LoginSeconds = kDefaultLoginSeconds;
    std::size_t MaxConnections = kDefaultMaxConnections;
    std::size_t ConnectionsPerAddress = kDefaultConnectionsPerAddress;
    std::size_t SessionTables = kDefaultSessionTables;
    std::size_t EventLogBytes = kDefaultEventLogBytes;
    std::size_t SessionMemoryBytes = kDefaultSessionMemoryBytes;
    std::size_t ParameterLines = kDefaultParameterLines;
    int StatementSeconds = kDefaultStatementSeconds;
    int WindowLog = kDefaultWindowLog;
    std::size_t FreeSpaceFloor = kDefaultFreeSpaceFloor;
    std::size_t OfficeQuotaBytes = 0;   // 0: no quota
    std::size_t SessionQuotaBytes = 0;  // 0: no quota
    // The second port, where clients speak TLS (kTlsOff: none; 0: any free
    // port), and the PEM files of its certificate and key, relative to the
    // office's folder unless absolute.
    int TlsPort = kTlsOff;
    // Where the TLS port listens; empty: at Address. Apart, so the plain port
    // may stay on the office's network while TLS faces the internet.
    std::string TlsAddress;
    std::string TlsCertificate;
    std::string TlsKey;
    // CHECK_ACCESS=1: every session logs an office user in (command
    // kLoginCommand) and reaches only what that user may; 0 (default): the
    // access token alone lets a session reach everything.
    bool CheckAccess = false;
    // With CHECK_ACCESS, the wait after a failed login from an address
    // before the next try from it; it doubles with each further failure.
    int LoginDelayMs = 1000;
    // With CHECK_ACCESS, who may post, change and delete stored files of the
    // file store: these user numbers and the users of these profiles
    // (FILE_STORE_USERS, FILE_STORE_PROFILES: numbers separated by commas).
    // Nobody when both are empty.
    std::vector<int32_t> FileStoreUsers;
    std::vector<int32_t> FileStoreProfiles;
};

std::filesystem::path SettingsPath(const std::filesystem::path& officeDir);
// A file a setting names: relative names are taken in the office's folder.
std::filesystem::path OfficeFile(const std::filesystem::path& officeDir, const std::string& name);

// Each answers an error text, empty on success. Unknown names and values out
// of range are errors, so a mistyped setting is not silently ignored.
std::string ParseSettings(std::string_view text, ServerSettings& out);
std::string LoadSettings(const std::filesystem::path& officeDir, ServerSettings& out);
std::string FormatSettings(const ServerSettings& settings);
// Writes the file with mode 0600 (replacing one that exists).
std::string SaveSettings(const std::filesystem::path& officeDir, const ServerSettings& settings);

}  // namespace kovra::server
