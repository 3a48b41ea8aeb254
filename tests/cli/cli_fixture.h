#pragma once
// The demo office served by a real kovra-dataserver, kovra-cli aimed at it,
// and a folder for the local files the commands send and receive.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "cli/terminal_text.h"
#include "tests/cli/cli_process.h"

namespace kovra::testing_support {

using nlohmann::json;

struct DemoUser {
    int Number;
    const char* Password;
};

// Ana: every department and company; Bruno: Fiscal; Carla: no messaging
// right; Daniel: Pessoal and Contábil, companies 1 to 4.
inline constexpr DemoUser kAna{1, "ana123"};
inline constexpr DemoUser kBruno{2, "bruno123"};
inline constexpr DemoUser kCarla{3, "carla123"};
inline constexpr DemoUser kDaniel{4, "daniel123"};

// The demo's DAS conversation of Bruno (Fiscal, company 2).
inline constexpr const char* kBrunosTopic =
    "$CNV$_001001_000002_20250500_USRCTB00002_20250603102000000";

class CliTest : public testing::Test {
  protected:
    CliTest() : server(DataServerProcess::Options{.Demo = true, .ExtraSettings = {}}) {}

    CliResult Run(const DemoUser& user, const std::vector<std::string>& args) const {
        return cli.As(user.Number, user.Password, args);
    }

    // A successful run's JSON document.
    static json Parsed(const CliResult& result) {
        EXPECT_EQ(result.Exit, 0) << result.Err;
        return json::parse(result.Out);
    }

    std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) const {
        const auto path = files.Path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::string RandomBytes(std::size_t size) {
        std::mt19937 random(20250714);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    }

    // The system's texts are cp1252; the terminal's are UTF-8.
    static std::string Shown(std::string_view cp1252) { return cli::TerminalText(cp1252); }

    DataServerProcess server;
    CliProcess cli{server};
    TempFolder files;
};

}  // namespace kovra::testing_support
