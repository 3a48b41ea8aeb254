// A real kovra-dataserver for integration tests: a temporary office folder
// made by "init" (optionally the demo office), the server started on a free
// loopback port, and its access token read from the office's settings.
// Stopping, killing and restarting let tests cover shutdown and recovery; the
// destructor stops the server and removes the folder.
//
// Thread rules: one test thread drives it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kovra::testing_support {

struct ProgramResult {
    int ExitCode = -1;  // -1 when the program did not exit normally
    std::string Out;
    std::string Err;
};

// Runs kovra-dataserver with the arguments and waits for it.
ProgramResult RunDataServerProgram(const std::vector<std::string>& args);
std::string DataServerProgramPath();

class DataServerProcess {
  public:
    struct Options {
        bool Demo = false;
        // Extra NAME=value lines appended to dataserver.ini before the start.
        std::vector<std::string> ExtraSettings;
        // Also listen with TLS (init's certificate) on a second free port.
        bool Tls = false;
        // Given to init before the folder (e.g. "--restricted").
        std::string InitOption{};
        // Serve this existing office folder (a restored one) instead of a
        // new one; it is left in place at the end.
        std::filesystem::path Office{};
    };

    DataServerProcess();
    explicit DataServerProcess(Options options);
    ~DataServerProcess();
    DataServerProcess(const DataServerProcess&) = delete;
    DataServerProcess& operator=(const DataServerProcess&) = delete;

    int Port() const { return port_; }
    // The TLS port (0 without Tls) and the fingerprint of init's certificate.
    int TlsPort() const { return tlsPort_; }
    const std::string& Fingerprint() const { return fingerprint_; }
    // What init printed.
    const std::string& InitOutput() const { return initOutput_; }
    const std::string& Token() const { return token_; }
    const std::filesystem::path& OfficeDir() const { return dir_; }
    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // SIGTERM and wait; answers the exit code (-1 when it did not exit by itself).
    int Stop();
    // SIGKILL and wait: a crash of the server.
    void Kill9();
    // Starts again on the same folder, on the same port when it is free.
    void Restart();

  private:
    void Start(int port);
    int Wait();

    std::filesystem::path dir_;
    std::string token_;
    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
    bool ownsDir_ = true;
    int tlsPort_ = 0;
    std::string fingerprint_;
    std::string initOutput_;
};

}  // namespace kovra::testing_support
