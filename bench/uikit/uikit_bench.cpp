// The list grid over a data block of 100,000 company-like records, beside a
// QTableView over a QStandardItemModel that holds the same rows as items.
// Each case runs in a child process of its own (this program again, with
// --case), so that its resident memory is its own: the figure is the
// resident memory after scrolling through every row, less the same process's
// memory with the block built and an empty window shown. Scrolling goes a
// screen at a time (the scroll bar's page step), each screen painted at once.
//
//   kovra-bench-uikit [records]     runs both cases and prints them side by side
#include <time.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "protocol/data_block.h"
#include "uikit/grade_vt.h"
#include "uikit/qt_text.h"

namespace kovra {
namespace {

// code (4), name (60), city (20), state (2), identifier (14): NUL-padded texts.
constexpr int32_t kCode = 0, kName = 4, kCity = 64, kState = 84, kIdentifier = 86, kSize = 100;
// CellText has a case for each column, with its default standing for column 4. Another column also
// needs a case there, a heading in both views and a width in each list.
constexpr int kColumns = 5;
constexpr int kRowHeight = 20;
constexpr int kRounds = 3;

// Stops at the first NUL or at size, whichever comes first, so a field that fills its width
// without a terminator, such as the two-byte state, is read whole and does not run into the next
// one.
std::string Field(const char* record, int32_t offset, int32_t size) {
    return std::string(record + offset, strnlen(record + offset, static_cast<size_t>(size)));
}

// The contents depend on the row number alone, so both child processes work on the same data. Row
// 7, for example, has code 8, the name "TRANSPORTES BOA VISTA 7 LTDA" (first[1], second[1]), the
// city UBERLANDIA (cities[2]) and the state GO.
void FillBlock(tBlocoDados& block, int32_t records) {
    static const char* first[] = {"COMERCIO", "TRANSPORTES", "AGROPECUARIA",
                                  "PADARIA",  "CONSTRUTORA", "AUTO PECAS"};
    static const char* second[] = {"SAO JOSE",    "BOA VISTA", "RIO VERDE",
                                   "TRES IRMAOS", "PRIMAVERA", "CENTRAL"};
    static const char* cities[] = {"GOIANIA", "ANAPOLIS", "UBERLANDIA", "BRASILIA", "RIO VERDE"};
    block.SetCapacity(records);
    char record[kSize];
    for (int32_t i = 0; i < records; ++i) {
        // Wipes the previous row, so that the bytes after a shorter text are NUL and nothing of an
        // earlier, longer text reaches the block.
        std::memset(record, 0, sizeof record);
        const int32_t code = i + 1;
        std::memcpy(record + kCode, &code, 4);
        std::snprintf(record + kName, 60, "%s %s %d LTDA", first[i % 6], second[(i / 6) % 6], i);
        std::snprintf(record + kCity, 20, "%s", cities[i % 5]);
        // Two bytes fill the state field with no terminator, which is why it is read through Field
        // with its size.
        std::memcpy(record + kState, i % 3 ? "GO" : "MG", 2);
        std::snprintf(record + kIdentifier, 15, "%014d", 11222333 + i);
        block.Append(record);
    }
}

// Both views get their texts here, so they show the same strings and differ in when these are
// made: for the grid when it asks for a record, for the item model all of them up front.
std::string CellText(const char* record, int column) {
    int32_t code;
    switch (column) {
        case 0:
            // Copied out rather than read through an int32_t pointer, since a record is plain
            // bytes and promises no alignment.
            std::memcpy(&code, record + kCode, 4);
            return std::to_string(code);
        case 1:
            return Field(record, kName, 60);
        case 2:
            return Field(record, kCity, 20);
        case 3:
            return Field(record, kState, 2);
        default:
            return Field(record, kIdentifier, 14);
    }
}

// Skips the six characters of the label and lets strtol pass the blanks and stop at the unit, so
// "VmRSS:   51234 kB" gives 51234. Without the file or the line the result is 0.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Handling one event can post others, such as the layout and paint that follow a show. Several
// passes keep that work from spilling into the next measurement.
void Settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

struct Figures {
    long residentKiB = 0;
    // From just before the view is created until it is shown and its events are handled; the block
    // is filled earlier and does not count.
    double setupMs = 0;
    double msPerScreen = 0;     // wall clock
    double cpuMsPerScreen = 0;  // the process's processor time
    // Divides the totals of both per-screen times.
    int screens = 0;
};

// Adds up the processor time of all the process's threads, so it stands still while the process
// waits. Both parts become milliseconds: 2 s and 500,000,000 ns give 2500.
double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Pages from the top until the value reaches the maximum. The position is clamped but the loop
// tests the unclamped value, so the last rows are painted too: with a maximum of 100 and a page
// step of 34 the bar stands at 0, 34, 68 and 100, four screens. A maximum of 0 still paints one
// screen, so the divisions below never meet a zero. The loop needs a page step above zero to end.
Figures Scroll(QTableView& view) {
    Figures figures;
    QScrollBar* bar = view.verticalScrollBar();
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = CpuMs();
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(std::min(value, bar->maximum()));
        // repaint paints before it returns; update would only queue the paint, and several steps
        // could merge into one.
        view.viewport()->repaint();
        ++figures.screens;
        if (value >= bar->maximum()) break;
    }
    figures.msPerScreen = static_cast<double>(clock.nsecsElapsed()) / 1e6 / figures.screens;
    figures.cpuMsPerScreen = (CpuMs() - cpuStart) / figures.screens;
    return figures;
}

int RunCase(const std::string& kind, int32_t records) {
    // Declared before the window, so it is destroyed after the window and after the grid inside it
    // that is bound to it.
    tBlocoDados block(kSize);
    FillBlock(block, records);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(900, 700);
    window.show();
    Settle();
    // Taken once the filled block and the shown window exist, so that both drop out of the
    // difference below and what remains belongs to the view and its model.
    const long empty = ResidentKiB();

    QElapsedTimer clock;
    clock.start();
    QTableView* view = nullptr;
    QStandardItemModel* standard = nullptr;
    if (kind == "grid") {
        auto* grid = new TGradeVT(&window);
        grid->SetColumns({{0,
                           "C\xC3\xB3"
                           "digo",
                           70},
                          {1, "Nome", 320},
                          {2, "Cidade", 140},
                          {3, "UF", 40},
                          {4, "Identifica\xC3\xA7\xC3\xA3o", 140}});
        // Receives the raw bytes of one record. Caption is column 0 and SubItems the others in
        // order, so SubItems[0] is the name. Clearing first keeps the list at four texts even when
        // the item comes with earlier ones.
        grid->OnItemProperties = [](void* record, tGradeItem& item) {
            const char* bytes = static_cast<const char*>(record);
            item.Caption = CellText(bytes, 0);
            item.SubItems.clear();
            for (int column = 1; column < kColumns; ++column)
                item.SubItems.push_back(CellText(bytes, column));
        };
        grid->Bind(block);
        view = grid;
    } else {
        // The window becomes the owner, because a view does not take ownership of the model it is
        // given.
        standard = new QStandardItemModel(records, kColumns, &window);
        standard->setHorizontalHeaderLabels(
            {"C\xC3\xB3"
             "digo",
             "Nome", "Cidade", "UF", "Identifica\xC3\xA7\xC3\xA3o"});
        // One heap item for each cell, owned by the model: 100,000 records make 500,000 items, all
        // built inside the set-up time.
        for (int32_t row = 0; row < records; ++row) {
            for (int column = 0; column < kColumns; ++column)
                standard->setItem(row, column,
                                  new QStandardItem(ToQString(CellText(block.At(row), column))));
        }
        view = new QTableView(&window);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setShowGrid(false);
        view->setWordWrap(false);
        view->verticalHeader()->hide();
        // Fixed rows keep the default height set below instead of being sized to their contents.
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->setModel(standard);
        for (int column = 0; column < kColumns; ++column)
            view->setColumnWidth(
                column, std::vector<int>{70, 320, 140, 40, 140}[static_cast<size_t>(column)]);
    }
    // The same row height in both views, so that a screen holds the same rows.
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    layout->addWidget(view);
    view->show();
    Settle();
    // Read before the scrolling, so that set-up and scrolling are timed apart.
    const double setupMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    Figures figures = Scroll(*view);
    Settle();
    figures.residentKiB = ResidentKiB() - empty;
    figures.setupMs = setupMs;
    // RunChild scans this line, so the order and number of the figures must match its format.
    // Anything else printed to standard output before it would make the scan fail.
    std::printf("%ld %.3f %.4f %.4f %d\n", figures.residentKiB, figures.setupMs,
                figures.msPerScreen, figures.cpuMsPerScreen, figures.screens);
    return 0;
}

// Starts this program again through the shell and reads its one line of figures. Gives false when
// the pipe cannot be opened, the child ends with an error or fewer than five figures arrive; out
// may then be partly filled.
bool RunChild(const char* self, const char* kind, int32_t records, Figures& out) {
    const std::string command =
        std::string("'") + self + "' --case " + kind + " " + std::to_string(records);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    const int read = std::fscanf(pipe, "%ld %lf %lf %lf %d", &out.residentKiB, &out.setupMs,
                                 &out.msPerScreen, &out.cpuMsPerScreen, &out.screens);
    // pclose stands first so that the child is waited for and the pipe closed even when the scan
    // came up short.
    return pclose(pipe) == 0 && read == 5;
}

// Keeps the smallest of each figure over the rounds: other work on the
// machine only ever adds time.
void KeepBest(Figures& best, const Figures& round, bool first) {
    // The first round is copied whole, because the zeros of a fresh Figures would win every
    // minimum. The screen count comes from that round as well, since it is not compared
    // afterwards.
    if (first) {
        best = round;
        return;
    }
    best.residentKiB = std::min(best.residentKiB, round.residentKiB);
    best.setupMs = std::min(best.setupMs, round.setupMs);
    best.msPerScreen = std::min(best.msPerScreen, round.msPerScreen);
    best.cpuMsPerScreen = std::min(best.cpuMsPerScreen, round.cpuMsPerScreen);
}

}  // namespace
}  // namespace kovra

// Plays two parts. With --case it is a child that measures one view; otherwise it is the parent,
// which creates no QApplication, starts the children one after another and prints the table.
int main(int argc, char** argv) {
    using namespace kovra;
    // Has to be set before a QApplication exists, and reaches the children through the
    // environment. A platform chosen by the caller is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc >= 4 && std::strcmp(argv[1], "--case") == 0) {
        QApplication application(argc, argv);
        return RunCase(argv[2], static_cast<int32_t>(std::atoi(argv[3])));
    }
    const int32_t records = argc >= 2 ? static_cast<int32_t>(std::atoi(argv[1])) : 100000;
    char self[4096] = {};
    // readlink writes no terminator, so it may fill all but the last byte and the zeroed array
    // supplies the NUL.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    // The cases take turns, three rounds each; each figure is the best of its rounds.
    Figures grid, standard;
    for (int round = 0; round < kRounds; ++round) {
        Figures g, s;
        if (!RunChild(self, "standard", records, s) || !RunChild(self, "grid", records, g)) {
            std::fprintf(stderr, "a case failed\n");
            return 1;
        }
        KeepBest(grid, g, round == 0);
        KeepBest(standard, s, round == 0);
    }
    std::printf(
        "List grid over %d records of %d bytes, %d columns, rows of %d px, offscreen, "
        "900x700 window; best of %d rounds\n",
        records, static_cast<int>(kSize), kColumns, kRowHeight, kRounds);
    std::printf("%-38s %14s %14s\n", "", "TGradeVT", "QStandardItem");
    std::printf("%-38s %14.1f %14.1f\n", "set-up until shown (ms)", grid.setupMs, standard.setupMs);
    std::printf("%-38s %14d %14d\n", "screens scrolled", grid.screens, standard.screens);
    std::printf("%-38s %14.3f %14.3f\n", "time per screen, wall clock (ms)", grid.msPerScreen,
                standard.msPerScreen);
    std::printf("%-38s %14.3f %14.3f\n", "time per screen, processor (ms)", grid.cpuMsPerScreen,
                standard.cpuMsPerScreen);
    std::printf("%-38s %14ld %14ld\n", "resident above empty window (KiB)", grid.residentKiB,
                standard.residentKiB);
    // A ratio below 1 is in the grid's favour. The memory divisor is a difference of two readings
    // and can be zero or less, for instance when no resident figure could be read; the ratio then
    // prints as 0.
    std::printf(
        "grid/standard: processor time per screen %.2f, wall clock %.2f, memory %.3f "
        "(goals: <= 1, <= 0.1)\n",
        grid.cpuMsPerScreen / standard.cpuMsPerScreen, grid.msPerScreen / standard.msPerScreen,
        standard.residentKiB > 0 ? static_cast<double>(grid.residentKiB) / standard.residentKiB
                                 : 0.0);
    // The goals are printed and not enforced: success means that every child ran and was read.
    return 0;
}
