// The running server's administrative door: a Unix socket in the server's
// own folder of the office (".server/admin.sock"), owner-only, answering only
// processes of the server's own user (or root). It is no part of the client
// protocol and no workstation reaches it. One request per connection, one
// line: "snapshot" TAB destination folder, or "check"; the answer is lines of
// text, the last one "=" and the exit code. Requests run one at a time on
// the socket's own thread, so workstations go on being served meanwhile.
//
// Thread rules: Start and the destructor on the thread that owns the server.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace kovra::server {

class OfficeService;

inline constexpr const char* kAdminSocketName = "admin.sock";

std::filesystem::path AdminSocketPath(const std::filesystem::path& root);

class AdminSocket {
  public:
    AdminSocket(std::filesystem::path root, OfficeService& service, std::string serverVersion);
    ~AdminSocket();
    AdminSocket(const AdminSocket&) = delete;
    AdminSocket& operator=(const AdminSocket&) = delete;

    // Answers an error text (the server then serves without it), empty when
    // listening.
    std::string Start();

  private:
    void Run(const std::stop_token& stop);
    void Serve(int client);
    int Answer(const std::string& request, const std::function<void(const std::string&)>& say);

    std::filesystem::path root_;
    OfficeService& service_;
    std::string serverVersion_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::jthread thread_;
};

// Whether a server answers on the office's administrative socket.
bool ServerAnswersAt(const std::filesystem::path& root);

// Sends the request to the server serving the office at `root` and passes
// each line of its answer to `say`; answers the exit code, or nothing when
// no server listens there.
std::optional<int> AskRunningServer(const std::filesystem::path& root, const std::string& request,
                                    const std::function<void(const std::string&)>& say);

}  // namespace kovra::server
