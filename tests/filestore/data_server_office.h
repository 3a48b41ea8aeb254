#pragma once
// A real kovra-dataserver for the file store's tests: an office (empty or the
// demo office) created in a temporary folder, served on a free port of
// 127.0.0.1 by the server program in a process of its own, and a data client
// connected to it. The office outlives a Stop, so a test can restart the
// server on the same data.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>

#include "dataclient/tcd.h"

namespace kovra::testing_support {

class DataServerOffice {
  public:
    // settings: lines of the server's settings file to replace (name -> value).
    explicit DataServerOffice(bool demo, const std::map<std::string, std::string>& settings = {});
    ~DataServerOffice();
    DataServerOffice(const DataServerOffice&) = delete;
    DataServerOffice& operator=(const DataServerOffice&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    int Port() const { return port_; }
    const std::string& AccessToken() const { return token_; }

    void Start();
    void Stop();

    // Points the client at this server and connects it; false when it could not.
    bool Connect(TCD& client);

    // The file a client path names under the office's root (separators
    // unified; the tests use names whose case is exact).
    std::filesystem::path FileOf(const std::string& clientPath) const;

  private:
    std::filesystem::path root_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::string token_;
};

}  // namespace kovra::testing_support
