/*
 * Builds the same companies window twice and renders the second one. The first is shown, given new
 * column and splitter sizes and closed; the second, made under the same object name, should come
 * back with those sizes. Without a connection the window is still built, with an empty list and an
 * inactive status, so the shot does not depend on the server.
 */
#include "screenshots/kit_window_shot.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

#include "masterdata/bloco_dados_empresas.h"
#include "masterdata/empresa_layout.h"
#include "screenshots/demo_office.h"
#include "screenshots/shot_writer.h"
#include "uikit/design_pixels.h"
#include "uikit/form_geometry.h"
#include "uikit/qt_text.h"
#include "uikit/qv_frame.h"

namespace kovra::screenshots {

namespace {

// Used as the object name of both windows and as the name of the shot.
constexpr const char* kWindowName = "TKitDemoForm";

QStandardItemModel* CompaniesModel(tBlocoDadosEmpresas* companies, QObject* owner) {
    auto* model = new QStandardItemModel(0, 4, owner);
    // The literal is split because "d" is a hex digit: joined, it would be read as part of the
    // \xF3 escape. The window title needs no split, since "r" is not one.
    model->setHorizontalHeaderLabels({ToQString("C\xF3"
                                                "digo"),
                                      "Nome", "Cidade", "UF"});
    // A null companies pointer gives a model with the four headings and no rows. The model takes
    // ownership of the items, and the owner passed in deletes the model.
    for (int32_t i = 0; companies != nullptr && i < companies->Count(); ++i) {
        const char* record = companies->At(i);
        model->appendRow({new QStandardItem(QString::number(empresa::Code(record))),
                          new QStandardItem(ToQString(empresa::Name(record))),
                          new QStandardItem(ToQString(empresa::City(record))),
                          new QStandardItem(ToQString(empresa::State(record)))});
    }
    return model;
}

QString StatusText(TCD* client) {
    if (client == nullptr) return ToQString("Cliente INATIVO");
    std::vector<std::string> lines;
    client->StatusLines(lines);
    QStringList shown;
    for (const std::string& line : lines)
        shown << ToQString(line);
    return shown.join('\n');
}

// The layouts and widgets, and the model, hang from the window, so releasing the returned pointer
// frees them all.
std::unique_ptr<QWidget> MakeWindow(TCD* client, tBlocoDadosEmpresas* companies) {
    auto window = std::make_unique<QWidget>();
    window->setObjectName(kWindowName);
    window->setWindowTitle(ToQString("Empresas do Escrit\xF3rio"));
    window->resize(DesignSize(640, 420, window.get()));
    auto* layout = new QVBoxLayout(window.get());
    auto* frame = new tQvFrame(window.get());
    frame->setObjectName("FrameEmpresas");
    frame->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* splitter = new QSplitter(Qt::Vertical, frame);
    frameLayout->addWidget(splitter);
    // A widget created with the splitter as its parent joins it in order of creation: the list is
    // index 0 and the status label index 1. The stretch factors below count on that.
    auto* list = new QTreeView(splitter);
    list->setObjectName("lvEmpresas");
    list->setAccessibleName("Empresas");
    list->setRootIsDecorated(false);
    list->setModel(CompaniesModel(companies, window.get()));
    SetListViewAlign(*list, ListViewAlign::kTop);
    auto* status = new QLabel(StatusText(client), splitter);
    status->setObjectName("lbStatus");
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status->setMargin(DesignPixels(6, window.get()));
    // With factors 0 and 1, extra height goes to the status label and the list keeps its own.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // Called last, when the object names are set and the list and splitter already exist.
    RememberFormGeometry(*window);
    return window;
}

}  // namespace

bool SaveKitWindowScreenshots(const QString& dir, DemoOffice& office) {
    TCD* client = office.Client();
    // Asked for even when client is null: the failed start is remembered, so this answers nullptr
    // without another wait.
    tBlocoDadosEmpresas* companies = office.Companies();
    {
        // A first run: the user widens the columns and the list, then closes.
        auto first = MakeWindow(client, companies);
        // Shown before the sizes are set, so they apply to a window that is already laid out.
        first->show();
        auto* list = first->findChild<QTreeView*>("lvEmpresas");
        // The first three columns get 70 + 330 + 140 = 540 of the 640 design pixels of width; the
        // last one is given no width here.
        list->header()->resizeSection(0, DesignPixels(70, first.get()));
        list->header()->resizeSection(1, DesignPixels(330, first.get()));
        list->header()->resizeSection(2, DesignPixels(140, first.get()));
        auto* splitter = first->findChild<QSplitter*>();
        // The splitter shares its real height out in the proportion of these sizes, 290 to 60, if
        // they do not add up to it.
        splitter->setSizes({DesignPixels(290, first.get()), DesignPixels(60, first.get())});
        // Closed and then destroyed at the end of the block, so the second window is built only
        // after the first one is gone.
        first->close();
    }
    auto window = MakeWindow(client, companies);  // comes back as it was closed
    return SaveShot(*window, dir, kWindowName);
}

}  // namespace kovra::screenshots
