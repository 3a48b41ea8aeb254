// The data server's store: every table and file of an office, and the
// handlers of the commands that reach them. The network side authenticates a
// connection, opens a session for it, hands each request to Handle in arrival
// order and closes the session when the connection ends.
//
// Thread rules: calls are serialised by an internal lock; keepAlive is called
// from inside Handle during long work (so the client gets "still working"
// replies) and must not call back into the service.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataclient/codec/envelope.h"

namespace kovra::server {

class OfficeStore;
class BlockRegistry;

// Whether sessions log an office user in and reach only what he may
// (access_gate.h), and where refused logins are logged.
struct AccessOptions {
    bool CheckAccess = false;
    // One line per refused login; standard error when none is given.
    std::function<void(const std::string& line)> Log;
    std::function<std::chrono::steady_clock::time_point()> Clock;
    // The wait after a first failed login from an address (LoginThrottle).
    std::chrono::milliseconds FirstDelay{1000};
    // Who may post, change and delete stored files (FILE_STORE_USERS,
    // FILE_STORE_PROFILES).
    std::vector<std::int32_t> FileStoreUsers;
    std::vector<std::int32_t> FileStoreProfiles;
};

// What the store allows one session, one table and the office.
struct StoreLimits {
    std::size_t IdleTables = 0;        // table files kept open after their last entry leaves
    std::size_t SessionTables = 4096;  // entries per session
    std::size_t EventLogBytes = std::size_t{4} << 20;        // per table
    std::size_t SessionMemoryBytes = std::size_t{16} << 20;  // in tables in memory
    std::uint64_t FreeSpaceFloor = 0;
    std::uint64_t OfficeQuotaBytes = 0;
    std::uint64_t SessionQuotaBytes = 0;
    AccessOptions Access{};
    // Files of the server's own besides those the office's layout names (the
    // TLS certificate and key its settings name): no client reaches them.
    std::vector<std::filesystem::path> ServerFiles{};
};

class OfficeService {
  public:
    // At most `idleTables` table files stay open after their last entry
    // leaves (fewer when the process may not open that many files).
    explicit OfficeService(std::filesystem::path officeDir, std::size_t idleTables = 0);
    OfficeService(std::filesystem::path officeDir, const StoreLimits& limits);
    ~OfficeService();
    OfficeService(const OfficeService&) = delete;
    OfficeService& operator=(const OfficeService&) = delete;

    void OpenSession(int sessionId);
    // address: the client's; protectedWay: it came over TLS or loopback
    // (only such sessions may log a user in).
    void OpenSession(int sessionId, const std::string& address, bool protectedWay);
    // Closes the session's files and table entries, and removes what it
    // inserted into tables that live in memory (its conversation locks).
    void CloseSession(int sessionId);
    ReplyEnvelope Handle(int sessionId, const RequestEnvelope& request,
                         const std::function<void()>& keepAlive);

    // Table files opened ahead of the first clients (in the background, from
    // the start), and whether that work has ended.
    std::size_t TablesOpenedAhead() const;
    bool OpeningAheadFinished() const;

    // Runs work under the store's lock, with the open tables: how a snapshot
    // or a check of the running office reaches its tables one at a time.
    void WithStoreLocked(const std::function<void(BlockRegistry&)>& work);

  private:
    std::unique_ptr<OfficeStore> store_;
};

// Admin commands. Each answers an error text, empty on success.
// CreateOffice writes the office's access settings with the access mode
// given (0: every user sees every company; 1: the companies each user's
// USUARIOEMPRESAS rows allow), so that the programs find the file.
std::string CreateOffice(const std::filesystem::path& dir, int16_t accessMode = 0);
std::string CreateDemoOffice(const std::filesystem::path& dir);
// What an import stored (counts per table), and what of it the office's
// access settings ignore or leave without a company; lines ending in "\n".
struct ImportReport {
    std::string Stored;
    std::string Warnings;
};
std::string ImportCompanies(const std::filesystem::path& dir, const std::filesystem::path& csv,
                            ImportReport* report = nullptr);
std::string ImportUsers(const std::filesystem::path& dir, const std::filesystem::path& csv,
                        ImportReport* report = nullptr);
// What the office user reaches when the server checks access (cp1252 lines),
// with the file-store settings of options; error says why there is nothing
// to tell.
std::string DescribeUserAccess(const std::filesystem::path& dir, std::string_view user,
                               std::string& error, const AccessOptions& options = {});

}  // namespace kovra::server
