// Figures of window geometry: what one window close costs the settings file.
// A window with two list views of 8 columns (one inside a frame) is closed
// again and again; its geometry goes to the store in one batch. Beside it,
// the same values and keys written one at a time, as every settings write
// did before batches (a re-read, fsync and rename of the whole file each).
// Goal: one window close, one settings-file write.

#include <QApplication>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/form_properties.h"
#include "foundation/obj_registro.h"
#include "foundation/settings_file.h"
#include "uikit/form_geometry.h"
#include "uikit/qv_frame.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCloses = 50;
constexpr int kColumns = 8;
constexpr int kListViews = 2;

QTreeView* AddList(QWidget& parent, QLayout& layout) {
    auto* view = new QTreeView(&parent);
    view->setObjectName("lvLista");
    view->setModel(new QStandardItemModel(3, kColumns, view));
    layout.addWidget(view);
    return view;
}

void Fill(QWidget& window) {
    window.setObjectName("TBenchForm");
    auto* layout = new QVBoxLayout(&window);
    auto* frame = new kovra::tQvFrame(&window);
    frame->setObjectName("FrameBench");
    auto* frameLayout = new QVBoxLayout(frame);
    AddList(*frame, *frameLayout);
    layout->addWidget(frame);
    AddList(window, *layout);
}

// The values one close stores, each written on its own.
void WriteOneByOne(int round) {
    const std::string window = "\\Software\\Norvane\\Forms\\Kovra\\TSemLoteForm";
    kovra::tObjRegistro registro;
    registro.KeyPath = window;
    registro.Open();
    for (const char* name : {"WindowState", "Left", "Top", "Height", "Width"})
        registro.WriteInteger(name, round);
    for (int n = 1; n <= kListViews; ++n) {
        registro.KeyPath = window + "\\ListView" + std::to_string(n);
        registro.Open();
        registro.WriteText("Name", "LVLISTA");
        registro.WriteText("FrameName", "TSEMLOTEFORM");
        registro.WriteText("Height", "0");
        for (int i = 0; i < kColumns; ++i)
            registro.WriteInteger("Width" + std::to_string(i), 50 + round);
    }
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir settings;
    setenv("KOVRA_CONFIG_DIR", settings.path().toLocal8Bit().constData(), 1);
    QApplication application(argc, argv);
    kovra::tObjFormProperties store("Kovra");
    kovra::tObjFormProperties::SetGlobal(&store);

    uint64_t writes = kovra::SettingsFileWrites();
    Clock::duration closing{};
    for (int round = 0; round < kCloses; ++round) {
        QWidget window;
        Fill(window);
        kovra::RememberFormGeometry(window);
        window.show();
        window.resize(400 + round, 300);
        const auto start = Clock::now();
        window.close();
        closing += Clock::now() - start;
    }
    const double batchedWrites =
        static_cast<double>(kovra::SettingsFileWrites() - writes) / kCloses;

    writes = kovra::SettingsFileWrites();
    const auto start = Clock::now();
    for (int round = 0; round < kCloses; ++round)
        WriteOneByOne(round);
    const Clock::duration oneByOne = Clock::now() - start;
    const double singleWrites = static_cast<double>(kovra::SettingsFileWrites() - writes) / kCloses;

    std::printf("window close (%d list views of %d columns), %d closes:\n", kListViews, kColumns,
                kCloses);
    std::printf("  settings-file writes per close: %.1f (goal: 1)\n", batchedWrites);
    std::printf("  time per close: %.2f ms\n", Ms(closing) / kCloses);
    std::printf("  the same values written one at a time: %.1f writes, %.2f ms per close\n",
                singleWrites, Ms(oneByOne) / kCloses);
    kovra::tObjFormProperties::SetGlobal(nullptr);
    return batchedWrites == 1.0 ? 0 : 1;
}
