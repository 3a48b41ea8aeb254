// kovra-bench-messaging: how long a workstation takes to load the three
// sections of an office with 1,000 conversations of 20 messages each,
// following the sections window: open and load each section table, drop
// what the user may not see, then read every conversation's messages and
// readings. The office is generated on a fresh data server on loopback.
//
// Figures: the load's wall time, its number of requests, the no-op round
// trip measured on the same connection, the ratio of the load to (requests x
// round trip) (goal: at most 1.5), what opening and leaving one conversation
// table costs on the server, and the client's and the server's resident
// memory; first on the server that generated the office (its tables still
// open from the generation), then at once after a restart (the server still
// opening its tables ahead, in the background), then after a restart once
// the server has settled: the first load of the morning (goal: at most 2).
//
// The data server keeps its files where TMPDIR points (the office is a fresh
// temporary folder); on a disk every committed insert is synced, so
// generating the office is much faster with TMPDIR=/dev/shm.
//
// Usage: kovra-bench-messaging [conversations [messages-each]]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/messaging/office_generator.h"
#include "dataclient/tcd.h"
#include "dataclient/tests/temp_folder.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/section_loader.h"
#include "tests/support/data_server_process.h"

namespace {

using namespace kovra;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// User and system CPU time of this process, in seconds.
double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// VmRSS of this process in KiB, 0 when unknown.
long ResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// User and system CPU time of another process in clock ticks, -1 when unknown.
long long CpuTicksOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto end = text.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

// Waits until the server has done what it does by itself after a start (its
// CPU time still for half a second); answers how long that took.
double WaitUntilSettled(pid_t pid) {
    const auto start = Clock::now();
    long long last = CpuTicksOf(pid);
    int still = 0;
    while (still < 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long long now = CpuTicksOf(pid);
        still = now == last ? still + 1 : 0;
        last = now;
    }
    return Seconds(Clock::now() - start) - 0.5;
}

class Workstation {
  public:
    explicit Workstation(const testing_support::DataServerProcess& server) {
        client.SetWorkingFolder(folder.Path());
        client.Installation().AccessToken = server.Token();
        std::ofstream(client.SettingsFile(), std::ios::binary)
            << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
        client.Activate();
        while (client.Connecting())
            client.ProcessEvents();
        if (!client.Accepted()) throw std::runtime_error("the data server refused the client");
    }
    testing_support::TempFolder folder;
    TCD client;
};

// The mean time of opening one conversation's message table and leaving it
// again (two requests), over the conversations of the first section: the
// part of the load that the data server's table opening costs.
double OpenAndCloseMessageTable(TCD& client) {
    tBlocoRegKovraConversasCtb sections(&client);
    tBlocoRegKovraConversa& table = *sections.Section(0)->Active;
    if (!table.OpenAndLoad() || table.Count() == 0) return 0;
    const auto start = Clock::now();
    for (int32_t i = 0; i < table.Count(); ++i) {
        tBlocoRegKovraMensagemIndividual messages(&client);
        messages.SetConversationKey(table.Entry(i).Key);
        messages.SetFolder(table.FileName);
        messages.OpenMessages(true, false);
        messages.Close();
    }
    return Seconds(Clock::now() - start) / table.Count();
}

void FillReader(tKovraUsuarioLogado& user, int32_t number) {
    user.User.Key = UserKey(number);
    user.User.Name = "LEITOR";
    user.Departments = 7;
    for (int32_t code = 1; code <= 12; ++code)
        user.Companies.Add({code, "EMPRESA", "", ""});
}

// VmRSS in KiB of another process, 0 when unknown.
long ResidentKibOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

struct LoadFigures {
    double Seconds = 0;
    double ClientCpu = 0;
    int32_t Requests = 0;
    int32_t Rows = 0;
    int32_t Unread = 0;
    double RoundTrip = 0;
    double OpenAndClose = 0;
    long ResidentBefore = 0;
    long ResidentAfter = 0;
};

// One workstation loads the three sections as the sections window does.
LoadFigures LoadSections(const testing_support::DataServerProcess& server, int32_t reader) {
    LoadFigures figures;
    Workstation station(server);
    figures.RoundTrip = NoOpRoundTrip(station.client, 2000);
    tKovraUsuarioLogado user;
    FillReader(user, reader);

    figures.ResidentBefore = ResidentKib();
    const int32_t before = station.client.RequestCounter();
    const double cpuBefore = CpuSeconds();
    const auto loading = Clock::now();
    tBlocoRegKovraConversasCtb sections(&station.client);
    std::vector<std::unique_ptr<SectionLoader>> loaders;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        tKovraSecaoConversas& section = *sections.Section(s);
        if (!sections.OpenSectionTable(section, false)) {
            throw std::runtime_error("could not load " + section.Caption);
        }
        loaders.push_back(std::make_unique<SectionLoader>(sections, section, false, user));
        loaders.back()->Load();
        loaders.back()->ReportUnread();
        figures.Rows += loaders.back()->FullList().Count();
    }
    figures.Seconds = Seconds(Clock::now() - loading);
    figures.ClientCpu = CpuSeconds() - cpuBefore;
    figures.Requests = station.client.RequestCounter() - before;
    figures.ResidentAfter = ResidentKib();
    figures.Unread = sections.TotalUnread();
    figures.OpenAndClose = OpenAndCloseMessageTable(station.client);
    return figures;
}

void Report(const char* title, const LoadFigures& f) {
    std::printf("%s\n", title);
    std::printf("  sections loaded: %d conversations, unread total %d\n", f.Rows, f.Unread);
    std::printf("  load time: %.3f s\n", f.Seconds);
    std::printf("  client CPU during the load: %.3f s (%.1f us per request)\n", f.ClientCpu,
                f.Requests > 0 ? f.ClientCpu * 1e6 / f.Requests : 0.0);
    std::printf("  requests: %d (%.1f per conversation)\n", f.Requests,
                f.Rows > 0 ? static_cast<double>(f.Requests) / f.Rows : 0.0);
    std::printf("  no-op round trip: %.1f us\n", f.RoundTrip * 1e6);
    std::printf("  ratio load / (requests x round trip): %.2f (goal <= 1.5)\n",
                f.Seconds / (f.Requests * f.RoundTrip));
    std::printf("  opening and leaving one message table (2 requests): %.1f us\n",
                f.OpenAndClose * 1e6);
    std::printf("  client resident memory: %.1f MiB loaded (%.1f MiB before the load)\n",
                f.ResidentAfter / 1024.0, f.ResidentBefore / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    OfficeShape shape;
    if (argc > 1) shape.Conversations = std::atoi(argv[1]);
    if (argc > 2) shape.MessagesEach = std::atoi(argv[2]);
    try {
        testing_support::DataServerProcess server;
        GeneratedOffice office;
        const auto generating = Clock::now();
        {
            Workstation writer(server);
            office = GenerateOffice(writer.client, shape);
        }
        const double generated = Seconds(Clock::now() - generating);
        std::printf("office: %d conversations, %d messages (%lld requests, %.1f s to generate)\n",
                    office.Conversations, office.Messages, static_cast<long long>(office.Requests),
                    generated);

        // The server that generated the office still has its tables open.
        Report("load on the server that generated the office:", LoadSections(server, shape.Reader));
        std::printf("  data server resident memory: %.1f MiB\n",
                    ResidentKibOf(server.Pid()) / 1024.0);

        server.Stop();
        server.Restart();
        Report("load on a server restarted a moment before (tables still being opened ahead):",
               LoadSections(server, shape.Reader));
        std::printf("  data server resident memory: %.1f MiB\n",
                    ResidentKibOf(server.Pid()) / 1024.0);

        // The first load of the morning: the server started a while before.
        server.Stop();
        server.Restart();
        const double settling = WaitUntilSettled(server.Pid());
        std::printf(
            "restarted server opened its tables ahead in %.2f s (resident memory %.1f MiB)\n",
            settling, ResidentKibOf(server.Pid()) / 1024.0);
        Report("first load on a restarted server once settled (goal: ratio <= 2):",
               LoadSections(server, shape.Reader));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kovra-bench-messaging: %s\n", error.what());
        return 1;
    }
    return 0;
}
