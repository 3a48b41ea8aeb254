#pragma once
// kovra-cli run as a separate process against a real data server, the way a
// person or a script runs it: its own data and configuration folders (with
// the workstation settings and the installation settings written there),
// the login in the environment, no terminal (so the password is never asked
// for), and its exit code, standard output and standard error collected.
//
// Thread rules: one test thread.

#include <map>
#include <string>
#include <vector>

#include "dataclient/tests/temp_folder.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {

struct CliResult {
    int Exit = -1;  // -1 when it did not exit by itself
    std::string Out;
    std::string Err;
};

class CliProcess {
  public:
    // Settings aimed at the server, with its token and its name.
    explicit CliProcess(const DataServerProcess& server);

    // Runs with KOVRA_DATA_DIR, KOVRA_CONFIG_DIR and HOME set to this run's
    // folders, plus the variables given (KOVRA_USER, KOVRA_PASSWORD, ...).
    CliResult Run(const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& environment = {}) const;
    // The same with input on its standard input (else it reads /dev/null).
    CliResult RunWithInput(const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& environment,
                           const std::string& input) const;
    // As one office user, with his password in KOVRA_PASSWORD.
    CliResult As(int user, const std::string& password, const std::vector<std::string>& args) const;

    // extraLines: further NAME=value lines, each ending with "\n".
    void WriteInstallation(const std::string& token, const std::string& serverName,
                           const std::string& extraLines = {}) const;
    const std::filesystem::path& Folder() const { return folder_.Path(); }
    std::filesystem::path DataDir() const { return folder_.Path() / "data"; }
    std::filesystem::path ConfigDir() const { return folder_.Path() / "config"; }

  private:
    CliResult Launch(const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& environment,
                     const std::string& stdinPath) const;

    TempFolder folder_;
};

std::string CliProgramPath();

}  // namespace kovra::testing_support
