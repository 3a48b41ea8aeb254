#pragma once
// A data client connected to a real kovra-dataserver on loopback (the demo
// office or an empty one), with the office's four master tables open, a
// recording message port and a private settings store. Shared by the master
// data and messaging-user integration tests.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dataclient/tcd.h"
#include "dataserver/store/office_layout.h"
#include "dataserver/store/raw_tables.h"
#include "foundation/message_port.h"
#include "foundation/testing/recording_message_port.h"
#include "masterdata/office_tables.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {

class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("kovra-masterdata-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class OfficeClient {
  public:
    explicit OfficeClient(bool demo) : server_(OptionsFor(demo)) {
        // The settings store of the user (last login) lives in the scratch folder.
        ::setenv("KOVRA_CONFIG_DIR", (folder_.Path() / "config").c_str(), 1);
        client.SetWorkingFolder(folder_.Path());
        std::ofstream(client.SettingsFile(), std::ios::binary)
            << "SERVIDOR=127.0.0.1\r\nPORTA=" << server_.Port() << "\r\n";
        client.Installation().AccessToken = server_.Token();
    }
    OfficeClient(const OfficeClient&) = delete;
    OfficeClient& operator=(const OfficeClient&) = delete;

    // Connects and opens the master tables.
    bool Connect() {
        client.Activate();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client.Connecting() && std::chrono::steady_clock::now() < deadline) {
            client.ProcessEvents();
        }
        if (!client.IsActive() || !client.Accepted()) return false;
        return tables.Open();
    }

    // Adds raw records to an office table while the server runs, as the
    // office's other programs (and the admin import) do.
    void AppendRaw(const char* table, const std::vector<std::string>& records) {
        server::RawTables raw(server::OfficeDatabase(server_.OfficeDir()));
        raw.Append(*server::RawTableByName(table), records);
    }

    // Writes a file of the office under the server's storage root.
    void WriteOfficeFile(const std::string& relative, const std::string& content) {
        const std::filesystem::path path = server_.OfficeDir() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void RemoveOfficeFile(const std::string& relative) {
        std::filesystem::remove(server_.OfficeDir() / relative);
    }

    DataServerProcess& Server() { return server_; }

  private:
    static DataServerProcess::Options OptionsFor(bool demo) {
        DataServerProcess::Options options;
        options.Demo = demo;
        return options;
    }

    ScratchFolder folder_;
    DataServerProcess server_;

  public:
    RecordingMessagePort messages;
    ScopedMessagePort useMessages{messages};
    TCD client;
    OfficeTables tables{&client};
};

}  // namespace kovra::testing_support
