// kovra-bench-filestore-ui: what the file store's windows add to the core.
// Starts a real kovra-dataserver on loopback in a temporary office, then:
//  1. posts a document (64 MiB unless told) and downloads it with the data
//     client alone, then through the download window ("&Download", the
//     transfer's progress window shown, the bytes handed to the save step);
//  2. fills a company's library with stored files (10,000 unless told) and
//     times the core's load beside the library window until its list is
//     drawn.
// Each figure is the best of its rounds. Run offscreen.
//
// usage: kovra-bench-filestore-ui [MiB] [files] [rounds]
#include <QApplication>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dataclient/tcd.h"
#include "filestore/qd_arquivos_diversos_idf.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "filestore/transfer_window.h"
#include "filestore/ui/biblioteca_form.h"
#include "filestore/ui/chave_download_form.h"
#include "filestore/ui/file_store_window_context.h"
#include "filestore/ui/store_movimento_frame.h"
#include "filestore/ui/transfer_progress_form.h"
#include "foundation/date_time.h"
#include "tests/filestore/data_server_office.h"
#include "uikit/grade_vt.h"

namespace {

using Clock = std::chrono::steady_clock;
using kovra::testing_support::DataServerOffice;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A xorshift generator gives the low byte of each state, so the content does not compress and the
// same size gives the same bytes each time. The starting state must not be 0: shifts and xors
// would keep it 0 and fill the document with zeros.
std::string Document(std::size_t size) {
    std::string bytes(size, '\0');
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = static_cast<char>(state);
    }
    return bytes;
}

// The save step of the measure: takes the bytes where the file would go,
// without the disk's own time.
class CountingSaveTarget : public kovra::SaveTarget {
  public:
    // Keeps a reference to the caller's counter, because the target itself belongs to whoever
    // called the factory and the size must be readable afterwards. The counter has to outlive the
    // target.
    explicit CountingSaveTarget(std::size_t& saved) : saved_(saved) {}
    // Answers at once with the suggested name, so no dialog waits for a person in the middle of a
    // timed download.
    std::optional<std::filesystem::path> Choose(const std::string& name) override {
        return std::filesystem::path(name);
    }
    bool Write(const std::filesystem::path&, std::string_view bytes) override {
        saved_ = bytes.size();
        return true;
    }
    void Saved(const std::filesystem::path&) override {}

  private:
    std::size_t& saved_;
};

// Spreads n over the fields in cycles of different lengths, so the rows vary. For n = 30 it gives
// ArquivoId 3, Filial 2, year 2005, month 7 and a posting time 30 seconds into 1 January 2025, as
// n / 86400.0 turns seconds into a fraction of a day.
kovra::tRegQdArquivosDiversosStore StoredFile(int n) {
    kovra::tRegQdArquivosDiversosStore r;
    r.ArquivoId = 1 + n % 4;
    r.Descricao = "Documento " + std::to_string(n);
    r.DescricaoAux = "Filial " + std::to_string(n % 7);
    r.RefAno = static_cast<int16_t>(2000 + n % 25);
    r.RefMes = static_cast<uint8_t>(1 + n % 12);
    r.DataPostagem = kovra::DateTimeFromParts(2025, 1, 1) + n / 86400.0;
    r.Extensao = ".pdf";
    r.Observacoes = "Observa\xE7\xE3o do documento " + std::to_string(n);
    // Computed from the record itself, so it comes after the other fields are set.
    r.Key = kovra::RecordKey(r, true);
    return r;
}

// Stores one document for company 3 and fetches that same record both ways in each round, so the
// two figures cover the same bytes. A setup step that fails returns without printing a figure.
void MeasureDownload(kovra::TCD& client, kovra::tBlocoRegQdArquivosDiversosIdf& identifiers,
                     std::size_t size, int rounds) {
    kovra::tBlocoRegQdArquivosDiversosStore store(&client);
    store.SetCompany(3);
    if (!store.OpenChecked(false)) return;
    auto record = StoredFile(0);
    if (!store.InsertValue(record, 2)) return;
    const std::string bytes = Document(size);
    if (!store.UploadContent(record, &bytes)) return;

    double raw = 1e9;
    double window = 1e9;
    std::size_t saved = 0;
    kovra::FileStoreWindowContext context(client, identifiers);
    context.SaveTargets = [&saved](QWidget*) {
        return std::make_unique<CountingSaveTarget>(saved);
    };
    kovra::ScopedTransferWindows windows(kovra::TransferProgressWindows());
    for (int round = 0; round < rounds; ++round) {
        std::string back;
        auto start = Clock::now();
        store.DownloadContent(record, &back);
        raw = std::min(raw, Seconds(start));
        if (back.size() != size) std::fprintf(stderr, "raw download short\n");
        back = {};

        kovra::TKovraChaveDownloadForm form(context, store, record);
        form.show();
        // The form is built and shown before the clock starts, so the figure covers the click
        // alone; click() runs the button's handler before it returns. The button is found by its
        // object name, and findChild gives null for an unknown one, so the form must keep the name
        // "download".
        start = Clock::now();
        form.findChild<QPushButton*>("download")->click();
        window = std::min(window, Seconds(start));
        if (saved != size) std::fprintf(stderr, "window download short\n");
    }
    const double mib = static_cast<double>(size) / (1 << 20);
    std::printf(
        "download %.0f MiB: data client %.3f s (%.1f MiB/s), download window %.3f s "
        "(%.1f MiB/s), window/raw %.2fx\n",
        mib, raw, mib / raw, window, mib / window, window / raw);
    store.Close();
}

// Company 4 is apart from the company 3 of MeasureDownload, so that document does not add a row to
// the list, whose row count is compared with files.
void MeasureLibrary(kovra::TCD& client, kovra::tBlocoRegQdArquivosDiversosIdf& identifiers,
                    int files, int rounds) {
    kovra::tBlocoRegQdArquivosDiversosStore filler(&client);
    filler.SetCompany(4);
    if (!filler.OpenChecked(false)) return;
    auto start = Clock::now();
    for (int n = 0; n < files; ++n) {
        auto record = StoredFile(n);
        filler.InsertValue(record, 2);
    }
    std::printf("library of %d stored files filled in %.1f s\n", files, Seconds(start));
    filler.Close();

    double core = 1e9;
    double usable = 1e9;
    kovra::FileStoreWindowContext context(client, identifiers);
    for (int round = 0; round < rounds; ++round) {
        {
            kovra::tBlocoRegQdArquivosDiversosStore store(&client);
            store.SetCompany(4);
            start = Clock::now();
            store.OpenChecked(true);
            core = std::min(core, Seconds(start));
            store.Close();
        }
        kovra::tBlocoRegQdArquivosDiversosStore store(&client);
        store.SetCompany(4);
        // The clock starts before OpenChecked here as well, so both figures include the opening.
        // This one adds building the form, loading the rows and drawing them.
        start = Clock::now();
        store.OpenChecked(false);
        kovra::TBibliotecaArquivosForm library(context, store, {});
        library.show();
        library.LoadOnce();
        // grab() paints the grid into a pixmap before it returns, so the drawing falls within the
        // time without running the event loop.
        library.Frame().Grid().grab();  // the first rows drawn
        usable = std::min(usable, Seconds(start));
        if (library.Frame().Grid().RowCount() != files) std::fprintf(stderr, "rows missing\n");
        store.Close();
    }
    std::printf(
        "library of %d files: core open and load %.3f s, library window usable %.3f s, "
        "window/core %.2fx\n",
        files, core, usable, usable / core);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when QApplication is built, so this must come first. A value already
    // set is kept, which lets the bench run on a real screen too.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const int files = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    DataServerOffice office(false);
    kovra::TCD client;
    if (!office.Connect(client)) {
        std::fprintf(stderr, "kovra-bench-filestore-ui: no data server\n");
        return 1;
    }
    // Opened once and lent to both measures through their window contexts, so it is closed only
    // after both have returned.
    kovra::tBlocoRegQdArquivosDiversosIdf identifiers(&client);
    if (!identifiers.OpenChecked(true)) return 1;
    MeasureDownload(client, identifiers, mebibytes << 20, rounds);
    MeasureLibrary(client, identifiers, files, rounds);
    identifiers.Close();
    return 0;
}
