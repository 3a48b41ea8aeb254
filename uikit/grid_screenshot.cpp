#include "uikit/grid_screenshot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include "masterdata/bloco_dados_empresas.h"
#include "masterdata/empresa_layout.h"
#include "uikit/design_pixels.h"
#include "uikit/grade_vt.h"
#include "uikit/grid_buttons.h"

namespace kovra {
namespace {

enum : int32_t { kTagCodigo = 1, kTagNome = 2, kTagCidade = 3, kTagUF = 4 };

void ShowCompanies(TGradeVT& grid) {
    grid.SetColumns({{kTagCodigo,
                      "C\xC3\xB3"
                      "digo",
                      60, Qt::AlignRight | Qt::AlignVCenter},
                     {kTagNome, "Nome", 330},
                     {kTagCidade, "Cidade", 150},
                     {kTagUF, "UF", 40}});
    grid.InfoColunas.Add(kTagCodigo, tBlocoDadosEmpresas::kByCode);
    grid.InfoColunas.Add(kTagNome, tBlocoDadosEmpresas::kByName);
    grid.InfoColunas.Add(kTagCidade, tBlocoDadosEmpresas::kByCityAndName);
    grid.InfoColunas.Add(kTagUF, tBlocoDadosEmpresas::kByStateAndName);
    grid.OnItemProperties = [](void* record, tGradeItem& item) {
        const char* bytes = static_cast<const char*>(record);
        item.Caption = std::to_string(empresa::Code(bytes));
        item.SubItems = {empresa::Name(bytes), empresa::City(bytes), empresa::State(bytes)};
    };
}

}  // namespace

tGradeLook ScreenshotGridLook() {
    const QPalette palette = QApplication::palette();
    tGradeLook look;
    look.HeaderStyle = tGradeHeaderStyle::qvgvtHeaderStyle20;
    look.HeaderColor = palette.color(QPalette::Window);
    look.HeaderFontColor = palette.color(QPalette::WindowText);
    look.HeaderDividersColor = palette.color(QPalette::Mid);
    look.StyleIconsColor = palette.color(QPalette::Highlight);
    return look;
}

QString SaveGridScreenshot(const QString& dir, tBlocoDadosEmpresas& companies,
                           const tGradeLook& look) {
    QWidget window;
    window.setObjectName("EmpresasForm");
    window.setWindowTitle("Empresas");
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new TGradeVT(&window);
    auto* buttons = new tGradeVirtualOp(&window);
    auto* position = new QLabel(&window);
    position->setObjectName("EmpresasPosicao");
    position->setAccessibleName("Posi\xC3\xA7\xC3\xA3o");
    layout->addWidget(buttons);
    layout->addWidget(grid);
    layout->addWidget(position);
    buttons->SetGradeVT(grid);
    buttons->SetBotoesVisiveis(tGradeVirtualOp::kTodos);
    grid->PanelPos = position;
    grid->SetLook(look);
    ShowCompanies(*grid);
    grid->Bind(companies);
    grid->SortBy(tBlocoDadosEmpresas::kByName);
    window.resize(DesignPixels(640, &window), DesignPixels(380, &window));
    window.show();
    grid->SelectRow(0);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString file = QDir(dir).filePath("TGradeVT_Empresas.png");
    return window.grab().save(file, "PNG") ? file : QString();
}

}  // namespace kovra
