// Figures of the wide message search on loopback: a fresh data server gets
// 1,000 conversations of 20 messages in the messages section (every tenth
// message mentions "ação"); the search then runs over the whole section as
// the sections window lists it. Printed: the generation time, the no-op round
// trip ("BCGetInfo") of the same client, and for each search run its time,
// its request count and the ratio of its time to requests x round trip.
//
//   KOVRA_BENCH_CONVERSATIONS, KOVRA_BENCH_MESSAGES: other sizes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dataclient/tcd.h"
#include "foundation/date_time.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_pesquisa.h"
#include "tests/support/data_server_process.h"

namespace {

using namespace kovra;
using Clock = std::chrono::steady_clock;
using testing_support::DataServerProcess;

constexpr int kRoundTrips = 2000;
constexpr int kSearchRuns = 3;

// Unset, non-numeric, zero and negative values all give the fallback. Since atoi stops at the
// first non-digit, "50x" counts as 50.
int FromEnv(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Being noreturn, it can end any check without a return after it. The message goes to stderr,
// apart from the figures on stdout.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "kovra-bench-search: %s\n", what);
    std::exit(1);
}

// Drives the client by calling ProcessEvents itself, with no Qt event loop. The wait ends when the
// client stops connecting or after 30 seconds, and the check after it treats a timeout and a
// refusal alike.
void Connect(TCD& client, const DataServerProcess& server, const std::filesystem::path& folder) {
    client.SetWorkingFolder(folder);
    client.Installation().AccessToken = server.Token();
    // The temporary stream is closed when the statement ends, so Activate finds the settings
    // complete.
    std::ofstream(client.SettingsFile(), std::ios::binary)
        << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
    client.Activate();
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (client.Connecting() && Clock::now() < deadline)
        client.ProcessEvents();
    if (!client.IsActive() || !client.Accepted()) Fail("cannot connect to the data server");
}

std::string MessageText(int conversation, int message) {
    std::string text = "Mensagem " + std::to_string(message) + " do t\xF3pico " +
                       std::to_string(conversation) + ".\r\nSegue o documento do per\xED" + "odo.";
    // Any ten consecutive messages contain one hit. With 20 messages, conversation 0 has it in
    // messages 10 and 20 and conversation 3 in 7 and 17, so the default office holds 2,000
    // matching messages out of 20,000.
    if ((conversation + message) % 10 == 0) text += "\r\nConfira a a\xE7\xE3o trabalhista.";
    return text;
}

// The conversations and their messages, written as the conversation window
// would write them (one request per record).
void Generate(TCD& client, tBlocoRegKovraConversa& section, int conversations,
              int perConversation) {
    if (!section.Open("", false, true, 0, true, nullptr, true, false)) Fail("section not opened");
    // One message table object serves all conversations: the folder and user are set once, the key
    // changes on each pass, and Close and Clear at the end of the pass empty it for the next key.
    tBlocoRegKovraMensagemIndividual messages(&client);
    messages.SetFolder(section.FileName);
    messages.SetUserKey(UserKey(1));
    const double start = DateTimeFromParts(2030, 1, 1, 8, 0);
    for (int i = 0; i < conversations; ++i) {
        tRegKovraConversa c;
        c.Created = start + i / 1440.0;
        c.SubjectCode = 1000;
        c.SubjectText = "Folha de Pagamento";
        c.Department = 1;
        // Year and month advance together as a running month count, so no two conversations share
        // a period: i = 13 gives month 2 of 2031. The creation times, by contrast, are only a
        // minute apart.
        c.Year = static_cast<int16_t>(2030 + i / 12);
        c.Month = static_cast<uint8_t>(1 + i % 12);
        c.Author = UserKey(1);
        c.AuthorName = "ANA PAULA FERREIRA";
        c.Company = {1 + i % 50, "EMPRESA", "FANTASIA", "11222333000181"};
        // Derived from the filled record, so it comes after the other fields, and the message
        // table below is opened under this same key.
        c.Key = section.ConversationKeyOf(c);
        if (!section.InsertConversation(c)) Fail("conversation not inserted");
        messages.SetConversationKey(c.Key);
        if (!messages.OpenMessages(false, false) ||
            !messages.LinkToConversation(section.TableName())) {
            Fail("message table not opened");
        }
        for (int m = 1; m <= perConversation; ++m) {
            tKovraMensagemIndividual message;
            // Called before the time and text are set, so the values assigned below are the ones
            // that get inserted.
            messages.PrepareMessage(message, 0);
            // m starts at 1, so the first message is dated one second after its conversation.
            message.When = c.Created + m / 86400.0;
            message.Text = MessageText(i, m);
            int32_t handle = 0;
            int32_t number = 0;
            if (!messages.InsertMessage(message, handle, number)) Fail("message not inserted");
        }
        messages.Close();
        messages.Clear();
    }
    // RoundTrip opens this same table again, and main then opens it once more through the sections
    // object to list it.
    section.Close();
}

// Only GetInfo is timed; opening and closing stay outside. The median is used so that a few slow
// calls don't shift the unit that the search time is divided by. With 2,000 samples it is the
// element at index 1000 of the sorted times, the upper of the two middle ones.
double RoundTrip(tBlocoRegKovraConversa& section) {
    if (!section.Open("", false, true, 0, true, nullptr, true, false)) Fail("section not opened");
    std::vector<double> times;
    for (int i = 0; i < kRoundTrips; ++i) {
        const auto t0 = Clock::now();
        if (!section.GetInfo()) Fail("BCGetInfo failed");
        times.push_back(Seconds(Clock::now() - t0));
    }
    section.Close();
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Where a conversation's time goes: entering its message table on the
// server, loading its records, and leaving it.
void Breakdown(TCD& client, const tBlocoRegKovraConversa& listed) {
    // A single table object is moved from conversation to conversation. Clear runs after the last
    // time stamp, so freeing the loaded records isn't charged to any of the three figures.
    tBlocoRegKovraMensagemIndividual messages(&client);
    messages.SetFolder(listed.FileName);
    double enter = 0;
    double load = 0;
    double leave = 0;
    for (int32_t i = 0; i < listed.Count(); ++i) {
        messages.SetConversationKey(listed.Entry(i).Key);
        auto t0 = Clock::now();
        if (!messages.OpenMessages(true, false)) Fail("message table not opened");
        auto t1 = Clock::now();
        if (!messages.Load(true)) Fail("message table not loaded");
        auto t2 = Clock::now();
        messages.Close();
        auto t3 = Clock::now();
        messages.Clear();
        enter += Seconds(t1 - t0);
        load += Seconds(t2 - t1);
        leave += Seconds(t3 - t2);
    }
    // An empty list divides by 1 and prints zeros.
    const double n = listed.Count() > 0 ? listed.Count() : 1;
    std::printf("per conversation: enter %.0f us, load %.0f us, leave %.0f us\n", enter / n * 1e6,
                load / n * 1e6, leave / n * 1e6);
}

}  // namespace

int main() {
    const int conversations = FromEnv("KOVRA_BENCH_CONVERSATIONS", 1000);
    const int perConversation = FromEnv("KOVRA_BENCH_MESSAGES", 20);
    DataServerProcess server;
    // The workstation folder sits beside the office folder and must exist before Connect makes it
    // the client's working folder.
    const std::filesystem::path folder = server.OfficeDir().parent_path() / "workstation";
    std::filesystem::create_directories(folder);
    TCD client;
    Connect(client, server, folder);
    tBlocoRegKovraConversasCtb sections(&client);
    tKovraSecaoConversas& section = *sections.SectionByTable(tBlocoRegKovraConversasCtb::kMessages);

    auto t0 = Clock::now();
    Generate(client, *section.Active, conversations, perConversation);
    std::printf("generated: %d conversations x %d messages in %.1f s\n", conversations,
                perConversation, Seconds(Clock::now() - t0));

    const double rtt = RoundTrip(*section.Active);
    std::printf("no-op round trip (BCGetInfo, median of %d): %.1f us\n", kRoundTrips, rtt * 1e6);

    // Listing comes after generation so that the loaded section holds the new conversations. Both
    // the searches and Breakdown take their conversations from this list.
    if (!sections.OpenSectionTable(section, false)) Fail("section not loaded");
    std::printf("section listed: %d conversations\n", section.Active->Count());
    for (int run = 1; run <= kSearchRuns; ++run) {
        // A new result object per run, so no run starts with the matches of an earlier one.
        tBlocoRegKovraMensagensEncontradas found;
        found.CopyConversations(*section.Active);
        // Typed without accents while the generated text has them, so the hits rely on the search
        // treating both spellings as equal.
        found.SetSearchText("acao");
        // Read after the conversations are copied and the text is set, so the count covers
        // WideSearch alone.
        const int32_t before = client.RequestCounter();
        t0 = Clock::now();
        const int32_t matched = found.WideSearch();
        const double took = Seconds(Clock::now() - t0);
        const int32_t requests = client.RequestCounter() - before;
        // A ratio near 1 means the round trips account for the whole time, and anything above it
        // is work beyond them. For example, 3,000 requests at 50 us make 0.15 s, so a search of
        // 0.30 s would print 2.00. The requests per conversation are divided by the number
        // generated, not by the number that matched.
        std::printf(
            "wide search run %d: %d messages in %d conversations, %.3f s, %d requests "
            "(%.1f per conversation), %.1f us per request, ratio to requests x round trip %.2f\n",
            run, matched, found.Conversations()->Count(), took, requests,
            static_cast<double>(requests) / conversations, took / requests * 1e6,
            took / (requests * rtt));
    }
    // Runs after the searches, so its own requests don't enter their counts, and before the
    // section is closed, because it walks the loaded list.
    Breakdown(client, *section.Active);
    sections.CloseSectionTable(section, false);
    return 0;
}
