// kovra-bench-check-access: what a data server that checks access
// (CHECK_ACCESS=1) costs a workstation, beside the same server without it:
// the load of the three sections of an office with 1,000 conversations of
// 20 messages (open and load each section table, then every visible
// conversation's messages and readings, as the sections window does) and the
// no-op round trip. Goal: with the setting at most 1.1 times the figures
// without it.
//
// The office is the demo office filled with the generated conversations;
// the reader is its user 1, who sees every conversation (all departments and
// companies), so both runs load the same rows. The two settings take turns
// on the restarted server, three rounds of two loads each; the best figures
// are printed.
//
// Usage: kovra-bench-check-access [conversations [messages-each]]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/messaging/office_generator.h"
#include "dataclient/tcd.h"
#include "dataclient/tests/temp_folder.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_login_servidor.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/section_loader.h"
#include "tests/support/data_server_process.h"

namespace {

using namespace kovra;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

class Workstation {
  public:
    Workstation(const testing_support::DataServerProcess& server, bool logIn) {
        client.SetWorkingFolder(folder.Path());
        client.Installation().AccessToken = server.Token();
        std::ofstream(client.SettingsFile(), std::ios::binary)
            << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
        client.Activate();
        while (client.Connecting())
            client.ProcessEvents();
        if (!client.Accepted()) throw std::runtime_error("the data server refused the client");
        if (!logIn) return;
        std::string work;
        const std::string messages = ValidateLoginOnServer(client, "1", "ana123", work);
        if (!messages.empty()) throw std::runtime_error("login refused: " + messages);
        user.FillFromOfficeUser(work.data());
        for (int32_t code = 1; code <= 12; ++code)
            user.Companies.Add({code, "EMPRESA", "", ""});
    }
    testing_support::TempFolder folder;
    TCD client;
    tKovraUsuarioLogado user;
};

void FillReader(tKovraUsuarioLogado& user) {
    user.User.Key = UserKey(1);
    user.Departments = 7;
    for (int32_t code = 1; code <= 12; ++code)
        user.Companies.Add({code, "EMPRESA", "", ""});
}

struct Figures {
    double Load = 0;
    double RoundTrip = 0;
    int32_t Rows = 0;
    int32_t Requests = 0;
};

// The best of a few loads, each by a fresh workstation.
Figures Measure(const testing_support::DataServerProcess& server, bool checking, int runs) {
    Figures best;
    for (int run = 0; run < runs; ++run) {
        Workstation station(server, checking);
        if (!checking) FillReader(station.user);
        Figures figures;
        figures.RoundTrip = NoOpRoundTrip(station.client, 2000);
        const int32_t before = station.client.RequestCounter();
        const auto loading = Clock::now();
        tBlocoRegKovraConversasCtb sections(&station.client);
        std::vector<std::unique_ptr<SectionLoader>> loaders;
        for (int32_t s = 0; s < sections.Count(); ++s) {
            tKovraSecaoConversas& section = *sections.Section(s);
            if (!sections.OpenSectionTable(section, false))
                throw std::runtime_error("could not load " + section.Caption);
            loaders.push_back(
                std::make_unique<SectionLoader>(sections, section, false, station.user));
            loaders.back()->Load();
            figures.Rows += loaders.back()->FullList().Count();
        }
        figures.Load = Seconds(Clock::now() - loading);
        figures.Requests = station.client.RequestCounter() - before;
        if (run == 0 || figures.Load < best.Load) best.Load = figures.Load;
        if (run == 0 || figures.RoundTrip < best.RoundTrip) best.RoundTrip = figures.RoundTrip;
        best.Rows = figures.Rows;
        best.Requests = figures.Requests;
    }
    return best;
}

void Keep(Figures& best, const Figures& figures, int round) {
    if (round == 0 || figures.Load < best.Load) best.Load = figures.Load;
    if (round == 0 || figures.RoundTrip < best.RoundTrip) best.RoundTrip = figures.RoundTrip;
    best.Rows = figures.Rows;
    best.Requests = figures.Requests;
}

void Restart(testing_support::DataServerProcess& server, bool checking) {
    server.Stop();
    std::ofstream(server.OfficeDir() / "dataserver.ini", std::ios::app)
        << "CHECK_ACCESS=" << (checking ? 1 : 0) << "\n";
    server.Restart();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // tables opened ahead
}

}  // namespace

int main(int argc, char** argv) {
    OfficeShape shape;
    if (argc > 1) shape.Conversations = std::atoi(argv[1]);
    if (argc > 2) shape.MessagesEach = std::atoi(argv[2]);
    try {
        testing_support::DataServerProcess server({.Demo = true, .ExtraSettings = {}});
        {
            Workstation writer(server, false);
            const GeneratedOffice office = GenerateOffice(writer.client, shape);
            std::printf("office: %d conversations, %d messages\n", office.Conversations,
                        office.Messages);
        }
        // Alternated, so that the other work of the machine weighs on both.
        constexpr int kRounds = 3;
        Figures plain, checked;
        for (int round = 0; round < kRounds; ++round) {
            Restart(server, false);
            Keep(plain, Measure(server, false, 2), round);
            Restart(server, true);
            Keep(checked, Measure(server, true, 2), round);
        }
        std::printf("%-28s %12s %12s %8s\n", "", "CHECK_ACCESS=0", "CHECK_ACCESS=1", "ratio");
        std::printf("%-28s %12.3f %14.3f %8.2f\n", "section load (s, best of 6)", plain.Load,
                    checked.Load, checked.Load / plain.Load);
        std::printf("%-28s %12.1f %14.1f %8.2f\n", "no-op round trip (us)", plain.RoundTrip * 1e6,
                    checked.RoundTrip * 1e6, checked.RoundTrip / plain.RoundTrip);
        std::printf("%-28s %12d %14d\n", "conversations loaded", plain.Rows, checked.Rows);
        std::printf("%-28s %12d %14d\n", "requests of the load", plain.Requests, checked.Requests);
        std::printf("goal: ratios at most 1.10\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kovra-bench-check-access: %s\n", error.what());
        return 1;
    }
    return 0;
}
