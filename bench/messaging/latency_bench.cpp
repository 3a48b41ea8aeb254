// kovra-bench-latency: what a workstation waits for across the internet. The
// office of 1,000 conversations of 20 messages is generated on a fresh data
// server; the workstation reaches it on loopback and through a relay that
// holds every byte 10 ms each way (a 20 ms round trip), keeping one request
// on the wire or as many as the office's own server takes.
//
// Figures per way: the three sections loaded as the sections window loads
// them (time, requests, round trips), a conversation opened with its
// messages and readings loaded, and the login to the company list (on the
// demo office, as kovra-cli does it). The section load through the relay one
// request at a time is not run (it would take requests x 20 ms); its
// requests are those of loopback.
//
// Usage: kovra-bench-latency [conversations [messages-each [delay-ms-each-way]]]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/messaging/office_generator.h"
#include "cli/session.h"
#include "dataclient/tcd.h"
#include "dataclient/tests/temp_folder.h"
#include "foundation/message_port.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_gerente_conversa.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/section_counts.h"
#include "messaging/section_loader.h"
#include "tests/support/data_server_process.h"
#include "tests/support/latency_relay.h"

namespace {

using namespace kovra;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A client with its own temporary folder, connected once the constructor returns. The folder is
// declared before the client, so it is destroyed after it and the client's files last as long as
// the client does.
class Workstation {
  public:
    Workstation(const testing_support::DataServerProcess& server, int port, int32_t inFlight) {
        client.SetWorkingFolder(folder.Path());
        client.Installation().AccessToken = server.Token();
        client.Installation().RequestsInFlight = inFlight;
        // The stream is a temporary that closes at the end of this statement, so the settings are
        // complete on disk before Activate runs.
        std::ofstream(client.SettingsFile(), std::ios::binary)
            << "SERVIDOR=127.0.0.1\r\nPORTA=" << port << "\r\n";
        // Activate only starts the connection. The loop handles events on this thread until the
        // attempt is decided, and Accepted then tells how it ended.
        client.Activate();
        while (client.Connecting())
            client.ProcessEvents();
        if (!client.Accepted()) throw std::runtime_error("the data server refused the client");
        // The section load does not change the settings from one run to the next.
        client.Installation().RequestsInFlight = inFlight;
    }
    testing_support::TempFolder folder;
    TCD client;
};

// Requests, round trips and time of what ran between two marks.
struct Cost {
    double Seconds = 0;
    int32_t Requests = 0;
    // Can be lower than Requests, since requests in flight together share a trip. Through a relay
    // of 10 ms each way, 50 trips cost at least 1 s.
    int64_t Trips = 0;
};

// Marks the client's counters and the clock when built, and Taken answers the difference without
// resetting them. Members are initialised in declaration order, so start_ comes last and reading
// the counters is not timed.
class Meter {
  public:
    explicit Meter(TCD& client)
        : client_(client),
          requests_(client.RequestCounter()),
          trips_(client.RoundTrips()),
          start_(Clock::now()) {}
    Cost Taken() const {
        // A braced list is evaluated left to right, so the clock is read before the counters.
        return {Seconds(Clock::now() - start_), client_.RequestCounter() - requests_,
                client_.RoundTrips() - trips_};
    }

  private:
    TCD& client_;
    int32_t requests_;
    int64_t trips_;
    Clock::time_point start_;
};

// Builds the reader in memory in place of a login. The companies share one name and differ only by
// their codes, 1 to 12.
void FillReader(tKovraUsuarioLogado& user, int32_t number) {
    user.User.Key = UserKey(number);
    user.User.Name = "LEITOR";
    user.Departments = 7;
    for (int32_t code = 1; code <= 12; ++code)
        user.Companies.Add({code, "EMPRESA", "", ""});
}

// Load covers all the sections visited, including their unread reports. Open holds the mean time
// of three openings, but the requests and trips of the last one.
struct SectionFigures {
    Cost Load;
    int32_t Rows = 0;
    int32_t Unread = 0;
    Cost Open;
};

// The load as it was written before loads went by phase: each row's counts
// read alone, one table after the other.
void LoadRowByRow(SectionLoader& loader, bool shared) {
    tBlocoRegKovraConversa& list = loader.FullList();
    // Rows the reader may not see go first, so no requests are spent on counting them.
    list.DropInvisible(loader.User());
    for (int32_t i = 0; i < list.Count(); ++i) {
        // Entry's result is held as a separate row, so the counts reach the list only through Put
        // below.
        tRegKovraConversa row = list.Entry(i);
        ReadMessageCounts(row, list.FileName, &list.Client());
        CountSeenMessages(row, list.FileName, shared, loader.User().User.Key, &list.Client());
        list.Put(i, row);
    }
    // Sorted once after the loop, since sorting inside it would move rows under the index i.
    list.Sort();
}

// Connects a new workstation through the given port, loads the sections, then opens conversations
// of the first one. Without loadSections it stops after the first section, which is still loaded
// because the openings need its list.
SectionFigures LoadSections(const testing_support::DataServerProcess& server, int port,
                            int32_t inFlight, bool loadSections, bool rowByRow = false) {
    SectionFigures figures;
    Workstation station(server, port, inFlight);
    tKovraUsuarioLogado user;
    FillReader(user, 1);
    tBlocoRegKovraConversasCtb sections(&station.client);
    // Keeps each loader alive past the loop, as the first one's list is used for the openings. The
    // pointers keep loaders at fixed addresses when the vector grows.
    std::vector<std::unique_ptr<SectionLoader>> loaders;
    Meter load(station.client);
    for (int32_t s = 0; s < sections.Count(); ++s) {
        tKovraSecaoConversas& section = *sections.Section(s);
        if (!sections.OpenSectionTable(section, false)) throw std::runtime_error("no section");
        loaders.push_back(std::make_unique<SectionLoader>(sections, section, false, user));
        if (rowByRow) {
            LoadRowByRow(*loaders.back(), section.Shared);
        } else if (loadSections || s == 0) {
            loaders.back()->Load();
        }
        // Part of the measured load. The total it feeds is read only after the meter has been
        // taken.
        loaders.back()->ReportUnread();
        figures.Rows += loaders.back()->FullList().Count();
        if (!loadSections) break;
    }
    figures.Load = load.Taken();
    figures.Unread = sections.TotalUnread();

    tBlocoRegKovraConversa& table = loaders.front()->FullList();
    if (table.Count() == 0) throw std::runtime_error("no conversation");
    const int rounds = 3;
    Cost open;
    for (int i = 0; i < rounds; ++i) {
        tKovraGerenteConversa conversation(&station.client);
        conversation.SetUser(user);
        conversation.SetConversationTable(table, *sections.Section(0)->ActiveLock);
        // Each round takes the next row, wrapping round in a short list: with two rows the rounds
        // open 0, 1 and 0.
        conversation.SetConversation(table.Entry(i % table.Count()));
        conversation.SetModes(false, false);
        // Started after the setup and taken before Close, so it covers just the opening and the
        // loading of messages.
        Meter meter(station.client);
        if (!conversation.Open() || !conversation.LoadMessages())
            throw std::runtime_error("the conversation did not open");
        const Cost one = meter.Taken();
        // Adds a third of each time, so 0.1, 0.2 and 0.3 s give 0.2 s. The counts below are
        // overwritten instead, leaving those of the last round.
        open.Seconds += one.Seconds / rounds;
        open.Requests = one.Requests;
        open.Trips = one.Trips;
        conversation.Close();
    }
    figures.Open = open;
    return figures;
}

// Times a whole session from its construction to the chosen company. The client is new, so its
// counters are reported as they stand and not as differences.
Cost LogIn(const testing_support::DataServerProcess& demo, int port, int32_t inFlight) {
    testing_support::TempFolder config;
    ::setenv("KOVRA_CONFIG_DIR", config.Path().c_str(), 1);
    InstallationSettings installation;
    installation.AccessToken = demo.Token();
    installation.RequestsInFlight = inFlight;
    const auto start = Clock::now();
    cli::Session session(std::string("127.0.0.1"), port, installation);
    if (session.Connect() != cli::kExitDone) throw std::runtime_error("no connection");
    if (session.Login("1", "ana123") != cli::kExitDone) throw std::runtime_error("no login");
    if (session.ChooseCompany(std::nullopt) != cli::kExitDone)
        throw std::runtime_error("no company");
    return {Seconds(Clock::now() - start), session.Client().RequestCounter(),
            session.Client().RoundTrips()};
}

void Print(const char* what, const Cost& cost) {
    // The cast makes the trips match %lld on platforms where int64_t is a plain long.
    std::printf("    %-34s %8.3f s  %6d requests  %5lld round trips\n", what, cost.Seconds,
                cost.Requests, static_cast<long long>(cost.Trips));
}

}  // namespace

int main(int argc, char** argv) {
    OfficeShape shape;
    if (argc > 1) shape.Conversations = std::atoi(argv[1]);
    if (argc > 2) shape.MessagesEach = std::atoi(argv[2]);
    const int delayMs = argc > 3 ? std::atoi(argv[3]) : 10;
    // Sends messages to stderr, away from the figures on stdout, and answers no to every question
    // so that the run never waits for a person.
    class Quiet : public MessagePort {
      public:
        void Show(char kind, std::string_view text, bool, int, int) override {
            // A string_view need not end in a null character, so its length is passed as the
            // precision.
            std::fprintf(stderr, "%c: %.*s\n", kind, static_cast<int>(text.size()), text.data());
        }
        bool Ask(char, std::string_view, bool, int, int) override { return false; }
        bool AskWithCare(char, std::string_view, bool, int, int, bool) override { return false; }
    } quiet;
    ScopedMessagePort usePort(quiet);
    try {
        testing_support::DataServerProcess server;
        {
            // The writer uses the server's own port, so generating the office bears no relay
            // delay. Its block ends before the measured workstations connect.
            Workstation writer(server, server.Port(), 1);
            const auto generating = Clock::now();
            const GeneratedOffice office = GenerateOffice(writer.client, shape);
            std::printf("office: %d conversations, %d messages (%.1f s to generate)\n",
                        office.Conversations, office.Messages, Seconds(Clock::now() - generating));
        }
        testing_support::DataServerProcess demo(
            testing_support::DataServerProcess::Options{.Demo = true, .ExtraSettings = {}});
        // Each relay forwards to one port, so each server gets its own. They are declared after
        // the servers and so are destroyed while those still run.
        testing_support::LatencyRelay relay(server.Port(), std::chrono::milliseconds(delayMs));
        testing_support::LatencyRelay demoRelay(demo.Port(), std::chrono::milliseconds(delayMs));
        constexpr int32_t kMany = 1024;

        struct Way {
            const char* Name;
            int Port;
            int DemoPort;
            int32_t InFlight;
            // False leaves out the three-section load, which at one request per trip would take 20
            // s for every 1,000 requests with the default delay.
            bool Sections;
        };
        const std::vector<Way> ways = {
            {"loopback, 1 in flight", server.Port(), demo.Port(), 1, true},
            {"loopback, 1024 in flight", server.Port(), demo.Port(), kMany, true},
            {"relay, 1 in flight (first section's first conversation only)", relay.Port(),
             demoRelay.Port(), 1, false},
            {"relay, 1024 in flight", relay.Port(), demoRelay.Port(), kMany, true},
        };
        std::printf("relay: %d ms each way\n", delayMs);
        {
            std::printf("  loopback, row by row as before the loads went by phase\n");
            // The result is dropped: this run warms the server's tables for the one reported next.
            LoadSections(server, server.Port(), 1, true, true);
            const SectionFigures figures = LoadSections(server, server.Port(), 1, true, true);
            std::printf("    sections: %d conversations, unread %d\n", figures.Rows,
                        figures.Unread);
            Print("three sections loaded", figures.Load);
        }
        for (const Way& way : ways) {
            std::printf("  %s\n", way.Name);
            // Twice: the first run warms the server's tables.
            SectionFigures figures = LoadSections(server, way.Port, way.InFlight, way.Sections);
            // A way without the sections is not repeated. The loopback ways listed before it have
            // already read the same tables on this server.
            if (way.Sections) figures = LoadSections(server, way.Port, way.InFlight, way.Sections);
            if (way.Sections) {
                std::printf("    sections: %d conversations, unread %d\n", figures.Rows,
                            figures.Unread);
                Print("three sections loaded", figures.Load);
            }
            Print("conversation open with messages", figures.Open);
            // A first login to warm the demo server, so the one printed below does not bear that
            // cost.
            LogIn(demo, way.DemoPort, way.InFlight);
            Print("login to the company list", LogIn(demo, way.DemoPort, way.InFlight));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kovra-bench-latency: %s\n", error.what());
        return 1;
    }
    return 0;
}
