// kovra-bench-section-window: the active sections window on an office of
// 1,000 conversations x 20 messages (generated on a fresh data server on
// loopback), offscreen.
//
// Figures, on the server that generated the office (warm) and on a freshly
// started one (cold, every table opened from its file):
// - time to a usable list: the window's load, beside the core's section load
//   alone on the same server state (goal: at most 1.2x), and beside
//   requests x no-op round trip (goals: warm at most 1.3x, cold at most 2x);
// - requests of one idle refresh tick (goal: at most one per section table);
// - the view rebuild of the first section beside the core's copy of its
//   rows;
// - the program's resident memory with the window open, beside before it.
//
// Usage: kovra-bench-section-window [conversations [messages-each]]

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/messaging/office_generator.h"
#include "bench/messaging/window_desk.h"
#include "dataclient/tcd.h"
#include "dataclient/tests/temp_folder.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/kovra_usuarios.h"
#include "messaging/section_loader.h"
#include "messaging/section_manager.h"
#include "messaging/ui/conversation_list_frame.h"
#include "messaging/ui/secao_conversas_form.h"
#include "messaging/ui/section_window_context.h"
#include "tests/support/data_server_process.h"
#include "uikit/data_client_bridge.h"

namespace {

using namespace kovra;
using bench::Desk;
using bench::ResidentKib;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Load {
    double Seconds = 0;
    int32_t Requests = 0;
    double RoundTrip = 0;
};

// The core alone: the three sections opened and loaded as the window does.
Load CoreLoad(const testing_support::DataServerProcess& server) {
    Desk desk(server);
    Load load;
    load.RoundTrip = NoOpRoundTrip(desk.client, 2000);
    const int32_t before = desk.client.RequestCounter();
    const auto start = Clock::now();
    tBlocoRegKovraConversasCtb sections(&desk.client);
    tBlocoRegKovraUsuarios users(&desk.client);
    users.OpenAndLoad();
    for (int32_t s = 0; s < sections.Count(); ++s) {
        tKovraSecaoConversas& section = *sections.Section(s);
        if (!sections.OpenSectionTable(section, false)) throw std::runtime_error("no section");
        SectionLoader loader(sections, section, false, desk.user);
        loader.Load();
    }
    load.Seconds = Seconds(Clock::now() - start);
    load.Requests = desk.client.RequestCounter() - before;
    return load;
}

struct WindowFigures {
    Load Window;
    double TickRequests = 0;
    double Rebuild = 0;
    double Copy = 0;
    int32_t Rows = 0;
    long ResidentBefore = 0;
    long ResidentOpen = 0;
};

WindowFigures WindowLoad(const testing_support::DataServerProcess& server) {
    Desk desk(server);
    WindowFigures f;
    f.Window.RoundTrip = NoOpRoundTrip(desk.client, 2000);
    tBlocoRegKovraConversasCtb sections(&desk.client);
    tBlocoRegKovraUsuarios users(&desk.client);
    SectionWindowContext context(desk.client, sections, desk.user, users);
    f.ResidentBefore = ResidentKib();
    QWidget host;
    host.resize(1200, 700);
    auto* window = new TKovraSecaoConversasForm(context, &host);
    window->resize(host.size());
    const int32_t before = desk.client.RequestCounter();
    const auto start = Clock::now();
    host.show();
    window->Load();
    QCoreApplication::processEvents();
    f.Window.Seconds = Seconds(Clock::now() - start);
    f.Window.Requests = desk.client.RequestCounter() - before;
    window->Timer().stop();
    f.ResidentOpen = ResidentKib();

    constexpr int kTicks = 20;
    const int32_t beforeTicks = desk.client.RequestCounter();
    for (int i = 0; i < kTicks; ++i)
        window->RefreshNow();
    f.TickRequests = static_cast<double>(desk.client.RequestCounter() - beforeTicks) / kTicks;

    SectionManager& messages = *window->Manager(0);
    f.Rows = messages.FullList().Count();
    constexpr int kRounds = 50;
    auto t = Clock::now();
    for (int i = 0; i < kRounds; ++i)
        messages.Rebuild();
    f.Rebuild = Seconds(Clock::now() - t) / kRounds;
    tBlocoRegKovraConversa copy(messages.FullList().TableName(), messages.FullList().KeyPrefix(),
                                messages.FullList().FileName, &desk.client);
    t = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        copy.Clear();
        for (int32_t r = 0; r < messages.FullList().Count(); ++r)
            copy.Append(messages.FullList().At(r));
    }
    f.Copy = Seconds(Clock::now() - t) / kRounds;
    delete window;
    return f;
}

void Report(const char* title, const Load& core, const WindowFigures& w, double goal) {
    std::printf("%s\n", title);
    std::printf("  core section load alone: %.3f s, %d requests, round trip %.1f us (ratio %.2f)\n",
                core.Seconds, core.Requests, core.RoundTrip * 1e6,
                core.Seconds / (core.Requests * core.RoundTrip));
    std::printf("  window to a usable list: %.3f s, %d requests, round trip %.1f us\n",
                w.Window.Seconds, w.Window.Requests, w.Window.RoundTrip * 1e6);
    std::printf("  window / core load: %.2f (goal <= 1.20)\n", w.Window.Seconds / core.Seconds);
    std::printf("  window / (requests x round trip): %.2f (goal <= %.1f)\n",
                w.Window.Seconds / (w.Window.Requests * w.Window.RoundTrip), goal);
    std::printf("  idle refresh tick: %.2f requests (goal <= 3, one per section table)\n",
                w.TickRequests);
    std::printf("  view rebuild of %d rows: %.1f us; the core's copy of them: %.1f us (%.2fx)\n",
                w.Rows, w.Rebuild * 1e6, w.Copy * 1e6, w.Copy > 0 ? w.Rebuild / w.Copy : 0.0);
    std::printf("  resident memory: %.1f MiB with the window open, %.1f MiB before (+%.1f MiB)\n",
                w.ResidentOpen / 1024.0, w.ResidentBefore / 1024.0,
                (w.ResidentOpen - w.ResidentBefore) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    OfficeShape shape;
    if (argc > 1) shape.Conversations = std::atoi(argv[1]);
    if (argc > 2) shape.MessagesEach = std::atoi(argv[2]);
    try {
        testing_support::DataServerProcess server;
        {
            Desk writer(server);
            const GeneratedOffice office = GenerateOffice(writer.client, shape);
            std::printf("office: %d conversations, %d messages\n", office.Conversations,
                        office.Messages);
        }
        const Load warmCore = CoreLoad(server);
        const WindowFigures warmWindow = WindowLoad(server);
        Report("warm server (tables open):", warmCore, warmWindow, 1.3);

        server.Stop();
        server.Restart();
        const Load coldCore = CoreLoad(server);
        server.Stop();
        server.Restart();
        const WindowFigures coldWindow = WindowLoad(server);
        Report("freshly started server:", coldCore, coldWindow, 2.0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kovra-bench-section-window: %s\n", error.what());
        return 1;
    }
    return 0;
}
