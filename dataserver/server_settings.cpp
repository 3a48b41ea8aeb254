/*
 * Turns name=value lines into a ServerSettings and back. Loading reads the whole file into
 * ParseSettings, which strips comments and blanks, splits each line at its first "=" and hands the
 * pair to ApplySetting; rules that span several settings wait until the last line is read. Saving
 * passes the text of FormatSettings to WriteOwnerOnlyFile. Errors travel upward as text, empty
 * meaning success, and gain the line number and then the path on the way. One table of size limits
 * serves both directions, so a row added there is read and written alike.
 */
#include "dataserver/server_settings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "dataserver/access_token.h"
#include "dataserver/owner_only_file.h"

namespace kovra::server {

namespace {

// The unpack limit must stay below what a frame's 32-bit buffers can hold.
constexpr std::size_t kMinUnpackedBytes = std::size_t{1} << 16;
// 1 << 30 is 1073741824; the error text in ApplySetting spells both limits out as digits, so
// change them together.
constexpr std::size_t kMaxUnpackedBytes = std::size_t{1} << 30;
constexpr std::size_t kMostIdleTables = 65536;
// Bounds STATEMENT_SECONDS as well as LOGIN_SECONDS, so a change here moves both.
constexpr int kMostLoginSeconds = 3600;

// A "#" after a blank starts a comment that runs to the end of the line
// ("TLS_PORT=4499  # TLS"); one inside a value ("a#b") is part of it.
std::string_view WithoutComment(std::string_view line) {
    // Starts at 1 because it looks at the character before; a "#" at index 0 stays and
    // ParseSettings skips that line. In the example above the "#" is at index 15, and Trim later
    // removes the two blanks left before it.
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '#' && (line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    }
    return line;
}

// CR counts as a blank, so a file with CRLF line ends reads like one with LF. The result is a view
// into `text` and must not outlive it.
std::string_view Trim(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Succeeds only when the number fills the whole text: "12x", " 12", "+12" and an empty text fail,
// as does a number too large for T. `out` can change even on failure: "12x" stores 12 before the
// leftover is noticed.
template <typename T>
bool ReadNumber(std::string_view text, T& out) {
    auto end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "1, 5,12": each a number from 1 to 99999; an empty text is an empty list.
bool ReadNumberList(std::string_view text, std::vector<int32_t>& out) {
    // Cleared first, so a repeated setting replaces the earlier list instead of adding to it.
    out.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further comma this is text.size(), which makes the item the last one and moves
        // `start` past the end.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = Trim(text.substr(start, comma - start));
        // An empty item is accepted only at the very end, which covers an empty text and a closing
        // comma: "5," gives {5}, while "1,,5" fails in ReadNumber.
        if (!item.empty() || comma < text.size()) {
            int32_t number = 0;
            if (!ReadNumber(item, number) || number < 1 || number > 99999) return false;
            out.push_back(number);
        }
        start = comma + 1;
    }
    return true;
}

// Writes the form ReadNumberList reads: {1, 5, 12} becomes "1,5,12".
std::string NumberListText(const std::vector<int32_t>& numbers) {
    std::string text;
    for (int32_t number : numbers)
        text += (text.empty() ? "" : ",") + std::to_string(number);
    return text;
}

// Texts travel in authentication lines: CR, LF and "=" in a name would break them.
bool IsLineSafe(std::string_view text) {
    return text.find_first_of("\r\n") == text.npos;
}

// The numeric bounds: name, where the value goes, its range.
struct SizeSetting {
    std::string_view Name;
    // A pointer to member lets one loop set or print any of these fields; they must be
    // std::size_t, so the int settings have their own branches in ApplySetting.
    std::size_t ServerSettings::*Field;
    std::size_t Least;
    std::size_t Most;
};

// Needs a 64-bit std::size_t, as do the quota limits built from it.
constexpr std::size_t kTiB = std::size_t{1} << 40;

// Both bounds are allowed values. The quotas start at 0 because 0 means no quota.
constexpr SizeSetting kSizeSettings[] = {
    {"MAX_CONNECTIONS", &ServerSettings::MaxConnections, 1, 100000},
    {"MAX_CONNECTIONS_PER_ADDRESS", &ServerSettings::ConnectionsPerAddress, 1, 100000},
    {"SESSION_TABLES", &ServerSettings::SessionTables, 1, 65536},
    {"EVENT_LOG_BYTES", &ServerSettings::EventLogBytes, 65536, std::size_t{1} << 30},
    {"SESSION_MEMORY_BYTES", &ServerSettings::SessionMemoryBytes, 65536, std::size_t{1} << 32},
    {"MAX_PARAMETER_LINES", &ServerSettings::ParameterLines, 64, 1000000},
    {"FREE_SPACE_FLOOR", &ServerSettings::FreeSpaceFloor, 0, kTiB},
    {"OFFICE_QUOTA_BYTES", &ServerSettings::OfficeQuotaBytes, 0, 1024 * kTiB},
    {"SESSION_QUOTA_BYTES", &ServerSettings::SessionQuotaBytes, 0, 1024 * kTiB},
};

// Answers whether `name` is one of them; `error` says what is wrong with the value.
bool ApplySizeSetting(std::string_view name, std::string_view value, ServerSettings& out,
                      std::string& error) {
    for (const auto& setting : kSizeSettings) {
        if (setting.Name != name) continue;
        std::size_t number = 0;
        if (!ReadNumber(value, number) || number < setting.Least || number > setting.Most) {
            error = std::string(name) + " must be a number from " + std::to_string(setting.Least) +
                    " to " + std::to_string(setting.Most);
        } else {
            // The plain dot binds tighter than `.*`, so setting.Field is picked first. A refused
            // value never gets here and leaves the field as it was.
            out.*setting.Field = number;
        }
        // True even for a refused value: the name is known, so ApplySetting must stop here and not
        // report an unknown setting.
        return true;
    }
    return false;
}

// Names must match exactly, case included. Several branches let ReadNumber write into `out` before
// the range is checked, so PORT=70000 returns an error with 70000 in Port; after an error `out` is
// not to be used.
std::string ApplySetting(std::string_view name, std::string_view value, ServerSettings& out) {
    // A size setting ends here either way; an empty error means the value was stored.
    if (std::string error; ApplySizeSetting(name, value, out, error)) return error;
    if (name == "PORT") {
        if (!ReadNumber(value, out.Port) || out.Port < 0 || out.Port > 65535) {
            return "PORT must be a number from 0 to 65535";
        }
    } else if (name == "ADDRESS") {
        if (value.empty()) return "ADDRESS must not be empty";
        out.Address = value;
    } else if (name == "TLS_ADDRESS") {
        // May be empty, unlike ADDRESS: TlsListenAddress then falls back to Address.
        out.TlsAddress = value;
    } else if (name == "ACCESS_TOKEN") {
        // The error describes the expected form without quoting the value, which keeps the token
        // out of the message.
        if (!IsWellFormedAccessToken(value)) {
            return "ACCESS_TOKEN must be 23 upper-case letters and digits";
        }
        out.AccessToken = value;
    } else if (name == "SERVER_NAME") {
        if (value.empty() || value.size() > 255) return "SERVER_NAME must hold 1 to 255 characters";
        out.ServerName = value;
    } else if (name == "SERVER_VERSION") {
        out.ServerVersion = value;
    } else if (name == "SERVER_DESCRIPTION") {
        out.ServerDescription = value;
    } else if (name == "MAX_UNPACKED_BYTES") {
        if (!ReadNumber(value, out.MaxUnpackedBytes) || out.MaxUnpackedBytes < kMinUnpackedBytes ||
            out.MaxUnpackedBytes > kMaxUnpackedBytes) {
            return "MAX_UNPACKED_BYTES must be a number from 65536 to 1073741824";
        }
    } else if (name == "IDLE_TABLES") {
        if (!ReadNumber(value, out.IdleTables) || out.IdleTables > kMostIdleTables) {
            return "IDLE_TABLES must be a number from 0 to 65536";
        }
    } else if (name == "LOGIN_SECONDS") {
        if (!ReadNumber(value, out.LoginSeconds) || out.LoginSeconds < 1 ||
            out.LoginSeconds > kMostLoginSeconds) {
            return "LOGIN_SECONDS must be a number from 1 to 3600";
        }
    } else if (name == "STATEMENT_SECONDS") {
        if (!ReadNumber(value, out.StatementSeconds) || out.StatementSeconds < 1 ||
            out.StatementSeconds > kMostLoginSeconds) {
            return "STATEMENT_SECONDS must be a number from 1 to 3600";
        }
    } else if (name == "TLS_PORT") {
        // kTlsOff is -1, which the range check below refuses as a number, so "off" is the only
        // value that turns the port off.
        if (value == "off") {
            out.TlsPort = kTlsOff;
        } else if (!ReadNumber(value, out.TlsPort) || out.TlsPort < 0 || out.TlsPort > 65535) {
            return "TLS_PORT must be off or a number from 0 to 65535";
        }
    } else if (name == "TLS_CERTIFICATE") {
        out.TlsCertificate = value;
    } else if (name == "TLS_KEY") {
        out.TlsKey = value;
    } else if (name == "CHECK_ACCESS") {
        if (value != "0" && value != "1") return "CHECK_ACCESS must be 0 or 1";
        out.CheckAccess = value == "1";
    } else if (name == "LOGIN_DELAY_MS") {
        if (!ReadNumber(value, out.LoginDelayMs) || out.LoginDelayMs < 1 ||
            out.LoginDelayMs > 60000) {
            return "LOGIN_DELAY_MS must be a number from 1 to 60000";
        }
    } else if (name == "FILE_STORE_USERS" || name == "FILE_STORE_PROFILES") {
        auto& list = name == "FILE_STORE_USERS" ? out.FileStoreUsers : out.FileStoreProfiles;
        if (!ReadNumberList(value, list))
            return std::string(name) + " must be numbers from 1 to 99999 separated by commas";
    } else if (name == "MAX_WINDOW_LOG") {
        if (!ReadNumber(value, out.WindowLog) || out.WindowLog < 10 || out.WindowLog > 30) {
            return "MAX_WINDOW_LOG must be a number from 10 to 30";
        }
    } else {
        return "unknown setting " + std::string(name);
    }
    // getline has already taken the LF and Trim the CRs at both ends, so for a line from
    // ParseSettings this catches a CR inside the value.
    return IsLineSafe(value) ? "" : std::string(name) + " holds a line break";
}

}  // namespace

std::filesystem::path SettingsPath(const std::filesystem::path& officeDir) {
    return officeDir / kSettingsFileName;
}

// Works on the names alone; the file need not exist.
std::filesystem::path OfficeFile(const std::filesystem::path& officeDir, const std::string& name) {
    const std::filesystem::path path(name);
    return path.is_absolute() ? path : officeDir / path;
}

// A setting that no line names keeps the value `out` came with, and a repeated name takes its last
// value. Parsing stops at the first error, with the earlier lines already applied.
std::string ParseSettings(std::string_view text, ServerSettings& out) {
    int lineNumber = 0;
    std::istringstream lines{std::string(text)};
    for (std::string raw; std::getline(lines, raw);) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the file.
        ++lineNumber;
        auto line = Trim(WithoutComment(raw));
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        // Only the first "=" splits, so a value may hold more of them: "SERVER_NAME=A=B" gives the
        // value "A=B".
        auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return "line " + std::to_string(lineNumber) + ": expected NAME=value";
        }
        auto error = ApplySetting(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), out);
        if (!error.empty()) return "line " + std::to_string(lineNumber) + ": " + error;
    }
    if (out.AccessToken.empty()) return "ACCESS_TOKEN is missing";
    // Checked after the loop because the lines may come in any order. TLS_PORT=0 counts as on and
    // needs both names too; whether the files exist is not looked at here.
    if (out.TlsPort != kTlsOff && (out.TlsCertificate.empty() || out.TlsKey.empty())) {
        return "TLS_PORT needs TLS_CERTIFICATE and TLS_KEY";
    }
    return {};
}

std::string LoadSettings(const std::filesystem::path& officeDir, ServerSettings& out) {
    auto path = SettingsPath(officeDir);
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot read " + path.string() + " (run init first)";
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file gives empty text and so ends in "ACCESS_TOKEN is missing", with the path put
    // in front below.
    auto error = ParseSettings(text.str(), out);
    return error.empty() ? error : path.string() + ": " + error;
}

// The names must be those ApplySetting knows, or the next load fails with "unknown setting". A new
// setting outside the size table needs a branch there and a line here.
std::string FormatSettings(const ServerSettings& settings) {
    std::ostringstream text;
    text << "PORT=" << settings.Port << "\n"
         << "ADDRESS=" << settings.Address << "\n"
         << "ACCESS_TOKEN=" << settings.AccessToken << "\n"
         << "SERVER_NAME=" << settings.ServerName << "\n"
         << "SERVER_VERSION=" << settings.ServerVersion << "\n"
         << "SERVER_DESCRIPTION=" << settings.ServerDescription << "\n"
         << "MAX_UNPACKED_BYTES=" << settings.MaxUnpackedBytes << "\n"
         << "IDLE_TABLES=" << settings.IdleTables << "\n"
         << "LOGIN_SECONDS=" << settings.LoginSeconds << "\n";
    for (const auto& setting : kSizeSettings)
        text << setting.Name << "=" << settings.*setting.Field << "\n";
    text << "STATEMENT_SECONDS=" << settings.StatementSeconds << "\n"
         << "MAX_WINDOW_LOG=" << settings.WindowLog << "\n"
         << "TLS_PORT="
         << (settings.TlsPort == kTlsOff ? std::string("off") : std::to_string(settings.TlsPort))
         << "\n"
         << "TLS_ADDRESS=" << settings.TlsAddress << "\n"
         << "TLS_CERTIFICATE=" << settings.TlsCertificate << "\n"
         << "TLS_KEY=" << settings.TlsKey << "\n"
         << "CHECK_ACCESS=" << (settings.CheckAccess ? 1 : 0) << "\n"
         << "LOGIN_DELAY_MS=" << settings.LoginDelayMs << "\n";
    // An empty list gets no line; when read into fresh settings, the missing line leaves the list
    // empty.
    if (!settings.FileStoreUsers.empty())
        text << "FILE_STORE_USERS=" << NumberListText(settings.FileStoreUsers) << "\n";
    if (!settings.FileStoreProfiles.empty())
        text << "FILE_STORE_PROFILES=" << NumberListText(settings.FileStoreProfiles) << "\n";
    return text.str();
}

// The file is rewritten whole from `settings`, so comments added by hand are lost. The office's
// folder must already exist, since only the file is created.
std::string SaveSettings(const std::filesystem::path& officeDir, const ServerSettings& settings) {
    auto path = SettingsPath(officeDir);
    return WriteOwnerOnlyFile(path, FormatSettings(settings));
}

}  // namespace kovra::server
