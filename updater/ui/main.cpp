// Renovel: brings one of the office's programs up to date from the maker's
// web site. Reads its command line, creates its own desktop shortcut when
// asked, then opens its window.
#include <QApplication>
#include <csignal>

#include "foundation/code_page.h"
#include "foundation/event_pump.h"
#include "foundation/program_info.h"
#include "http/curl_http_client.h"
#include "launcher/program_start.h"
#include "updater/command_line.h"
#include "updater/libzip_reader.h"
#include "updater/own_shortcut.h"
#include "updater/ui/platform_message_port.h"
#include "updater/ui/renovel_window.h"

int main(int argc, char** argv) {
    using namespace kovra;
    // The programs started for their shortcuts are not waited for.
    std::signal(SIGCHLD, SIG_IGN);
    SetProgramArguments(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Atualizador de Programas Qv"));
    updater::PlatformMessagePort messages;
    SetMessagePort(&messages);
    CallbackEventPump pump([] { QCoreApplication::processEvents(); });
    SetEventPump(&pump);

    std::vector<std::string> arguments;
    for (const std::string& argument : ProgramArguments())
        arguments.push_back(Cp1252Text(argument));
    const WebSiteSettings site = ReadWebSiteSettings();
    const updater::RenovelCommandLine line = updater::ParseRenovelCommandLine(arguments, site);
    const std::string ownFile = OwnProgramFile();
    if (line.CreateOwnShortcut) {
        updater::CreateOwnShortcut(ownFile);
        if (!line.OpenWindow) return 0;
    }

    CurlHttpClient http;
    updater::RenovelEnvironment environment;
    environment.Http = &http;
    environment.NewZipReader = [] { return std::make_unique<updater::LibzipReader>(); };
    environment.Site = site;
    environment.OwnFile = ownFile;
    updater::RenovelWindow window(environment, line.Run);
    window.show();
    const int result = QApplication::exec();
    SetEventPump(nullptr);
    SetMessagePort(nullptr);
    return result;
}
