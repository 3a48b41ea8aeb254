// kovra-bench-conversation-window: the conversation window on a conversation
// of 10,000 messages (generated on a fresh data server on loopback),
// offscreen.
//
// Figures:
// - laying out a page of 30 messages, beside laying out the same 30 texts as
//   plain labels (goal: at most 3x);
// - opening the window on the conversation (tables opened and loaded, the
//   last page laid out and shown), beside the core's open and load of the
//   same tables (goal: at most 1.3x);
// - the program's resident memory with the window open, and after opening
//   and closing it 50 times (goal: no growth beyond noise).
//
// Usage: kovra-bench-conversation-window [messages]

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/messaging/office_generator.h"
#include "bench/messaging/window_desk.h"
#include "dataclient/tcd.h"
#include "dataclient/tests/temp_folder.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_gerente_conversa.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/kovra_usuarios.h"
#include "messaging/section_loader.h"
#include "messaging/ui/conversation_form.h"
#include "messaging/ui/message_manager_frame.h"
#include "messaging/ui/section_window_context.h"
#include "tests/support/data_server_process.h"
#include "uikit/data_client_bridge.h"
#include "uikit/qt_text.h"

namespace {

using namespace kovra;
using bench::Desk;
using bench::ResidentKib;
using Clock = std::chrono::steady_clock;
using Manager = tGerenteBlocoRegKovraMensagemIndividualFrame;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Runs the event loop a fixed three times, because handling one event, such as a layout request,
// can post others that only a later pass delivers. It does not wait for timers still to come.
void Settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Where the measured conversation lives. The two pointers are borrowed and must outlive each
// opening that uses them, while Row is a copy of the table's entry.
struct Place {
    tBlocoRegKovraConversa* Table = nullptr;
    tBlocoRegKovraConversaLock* Locks = nullptr;
    tRegKovraConversa Row;
};

// Gives a new conversation its user, tables, row and modes, which both timed openings and main do
// before calling Open. Table and Locks are dereferenced here, so neither may be null.
void Prepare(tKovraGerenteConversa& conversation, Desk& desk, const Place& place) {
    conversation.SetUser(desk.user);
    conversation.SetConversationTable(*place.Table, *place.Locks);
    conversation.SetConversation(place.Row);
    conversation.SetModes(false, false);
}

// Mean seconds to open, load and close the conversation without a window. A new conversation
// object is built each round, and the steps match those of WindowOpen, so the difference between
// the two figures is the form.
double CoreOpen(Desk& desk, const Place& place, int rounds) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        tKovraGerenteConversa conversation(&desk.client);
        Prepare(conversation, desk, place);
        // LoadMessages runs only if Open succeeded. Either failure throws, so no mean is taken
        // over rounds that did not load.
        if (!conversation.Open() || !conversation.LoadMessages())
            throw std::runtime_error("the conversation did not open");
        conversation.Close();
    }
    return Seconds(Clock::now() - start) / rounds;
}

// The same rounds as CoreOpen with a form built, shown and destroyed in each. Main also calls it
// for 50 rounds just to exercise memory, and then ignores the time.
double WindowOpen(Desk& desk, SectionWindowContext& context, const Place& place, int rounds) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        tKovraGerenteConversa conversation(&desk.client);
        Prepare(conversation, desk, place);
        if (!conversation.Open() || !conversation.LoadMessages())
            throw std::runtime_error("the conversation did not open");
        {
            // The form works on the conversation, so the inner block destroys it before Close. Its
            // destruction is therefore part of the measured time.
            tKovraConversaForm form(context, conversation, 0, {}, nullptr);
            form.resize(1000, 700);
            form.show();
            // Showing a widget leaves work in the event queue. Settling inside the timed part
            // counts that work too.
            Settle();
        }
        conversation.Close();
    }
    return Seconds(Clock::now() - start) / rounds;
}

// The same texts as plain labels in a shown column: the floor of any layout.
double LabelFloor(tKovraGerenteConversa& conversation, int rounds) {
    // The host is shown before the clock starts, so the cost of a top-level window stays out of
    // the floor. Only the column is rebuilt each round.
    QWidget host;
    host.resize(1000, 700);
    host.show();
    const int32_t count = conversation.Messages().Count();
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        auto* column = new QWidget(&host);
        auto* layout = new QVBoxLayout(column);
        // Takes the newest 30 messages: with 10,000 of them, m runs from 9,970 to 9,999.
        for (int32_t m = count - 30; m < count; ++m) {
            auto* label = new QLabel(ToQString(conversation.Messages().Message(m)->Text), column);
            label->setWordWrap(true);
            layout->addWidget(label);
        }
        column->resize(host.size());
        column->show();
        // Lays the column out at once instead of waiting for the posted layout request.
        layout->activate();
        Settle();
        // The column owns its layout and labels, so this one delete frees them all and leaves the
        // host empty for the next round.
        delete column;
    }
    return Seconds(Clock::now() - start) / rounds;
}

// Mean seconds per page change. Even rounds go to the first page and odd ones to the last, so two
// calls in a row ask for opposite ends: 20 rounds make 10 visits to each.
double PageLayout(Manager& manager, int rounds) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        manager.GoPage(i % 2 == 0 ? Manager::Go::kFirst : Manager::Go::kLast, false);
        Settle();
    }
    return Seconds(Clock::now() - start) / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform while it is constructed. A value
    // already in the environment is kept, so the bench can also run on a real display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    OfficeShape shape;
    shape.Conversations = 2;
    shape.MessagesEach = argc > 1 ? std::atoi(argv[1]) : 10000;
    try {
        testing_support::DataServerProcess server;
        {
            Desk writer(server);
            const GeneratedOffice office = GenerateOffice(writer.client, shape);
            std::printf("office: %d conversations, %d messages\n", office.Conversations,
                        office.Messages);
        }
        Desk desk(server);
        tBlocoRegKovraConversasCtb sections(&desk.client);
        tBlocoRegKovraUsuarios users(&desk.client);
        users.OpenAndLoad();
        tKovraSecaoConversas& section = *sections.Section(0);
        if (!sections.OpenSectionTable(section, false)) throw std::runtime_error("no section");
        SectionLoader loader(sections, section, false, desk.user);
        loader.Load();
        if (loader.FullList().Count() == 0) throw std::runtime_error("no conversation");
        // Borrows the loader's list and the section's lock table. Both are declared earlier in
        // this block and so outlive every use of place.
        const Place place{&loader.FullList(), section.ActiveLock.get(), loader.FullList().Entry(0)};
        SectionWindowContext context(desk.client, sections, desk.user, users);

        const double core = CoreOpen(desk, place, 3);
        const double window = WindowOpen(desk, context, place, 3);

        tKovraGerenteConversa conversation(&desk.client);
        Prepare(conversation, desk, place);
        conversation.Open();
        conversation.LoadMessages();
        // Read with the messages already loaded, so the step from here to the open figure is the
        // window's share and not that of the data.
        const long before = ResidentKib();
        double page = 0;
        double floor = 0;
        long open = 0;
        {
            tKovraConversaForm form(context, conversation, 0, {}, nullptr);
            form.resize(1000, 700);
            form.show();
            Settle();
            open = ResidentKib();
            page = PageLayout(*form.Manager(), 20);
            floor = LabelFloor(conversation, 20);
        }
        conversation.Close();
        // The baseline for growth. Windows have been opened and closed by now, so what the first
        // ones leave cached is not counted against the 50 that follow.
        const long afterFirst = ResidentKib();
        WindowOpen(desk, context, place, 50);
        const long afterFifty = ResidentKib();

        std::printf("conversation of %d messages\n", place.Row.MessageCount);
        std::printf("  page of 30 laid out: %.2f ms; 30 plain labels: %.2f ms (%.2fx, goal <= 3)\n",
                    page * 1e3, floor * 1e3, page / floor);
        std::printf("  window opened: %.3f s; core open and load: %.3f s (%.2fx, goal <= 1.3)\n",
                    window, core, window / core);
        std::printf(
            "  resident memory: %.1f MiB before, %.1f MiB open, %.1f MiB closed, %.1f MiB "
            "after 50 more opens (+%.1f MiB)\n",
            before / 1024.0, open / 1024.0, afterFirst / 1024.0, afterFifty / 1024.0,
            (afterFifty - afterFirst) / 1024.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kovra-bench-conversation-window: %s\n", e.what());
        return 1;
    }
    return 0;
}
