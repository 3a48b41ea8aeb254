// KovraLauncher: starts Kovra with "-OPEN" and its own arguments, and ends.
// It shows no window of its own; only a client that cannot be started gets
// an error box (or a line on standard error where there is no display).
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "foundation/code_page.h"
#include "launcher/command_line.h"
#include "launcher/program_start.h"
#include "uikit/platform_message.h"

namespace {

const char* const kClientProgram = "Kovra";
const char* const kCannotOpen = "N\xE3o foi poss\xEDvel abrir o aplicativo.";

bool HasDisplay() {
    return std::getenv("QT_QPA_PLATFORM") != nullptr || std::getenv("DISPLAY") != nullptr ||
           std::getenv("WAYLAND_DISPLAY") != nullptr;
}

void ShowCannotOpen(int argc, char** argv) {
    const std::string text = kovra::Utf8Text(kCannotOpen);
    std::cerr << text << '\n';
    if (!HasDisplay()) {
        return;
    }
    QApplication application(argc, argv);
    kovra::ShowPlatformMessageBox("E", kCannotOpen);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::vector<std::string> clientArguments =
        kovra::SplitCommandLine(kovra::LauncherArgumentText(arguments));

    const std::string ownFile = kovra::OwnProgramFile();
    const std::string ownFolder =
        ownFile.empty() ? std::string() : std::filesystem::path(ownFile).parent_path().string();
    const char* path = std::getenv("PATH");
    const std::string client =
        kovra::FindProgram(ownFolder, kClientProgram, path == nullptr ? "" : path);
    if (!kovra::StartProgram(client, clientArguments)) {
        ShowCannotOpen(argc, argv);
    }
    return 0;
}
