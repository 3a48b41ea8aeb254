/*
 * Renders a sample window of companies in a colour pattern and saves it as a PNG. Both public
 * functions go through SaveOne, which builds the window around the caller's block, applies the
 * pattern, shows it, lets events run and then grabs it. One function walks a local set of
 * patterns, the other takes the current pattern of the shared one. A running QApplication is
 * needed, and the block must outlive the call.
 */
#include "uikit/grid_screenshot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "foundation/obj_padrao_cor.h"
#include "foundation/text_rules.h"
#include "masterdata/bloco_dados_empresas.h"
#include "masterdata/empresa_layout.h"
#include "uikit/colour_apply.h"
#include "uikit/design_pixels.h"
#include "uikit/grade_vt.h"
#include "uikit/grid_buttons.h"
#include "uikit/qt_text.h"
#include "uikit/qv_panel.h"

namespace kovra {
namespace {

// These tags tie a column to its sort order, so SetColumns and InfoColunas have to use the same
// values.
enum : int32_t { kTagCodigo = 1, kTagNome = 2, kTagCidade = 3, kTagUF = 4 };

void ShowCompanies(TGradeVT& grid) {
    // The first caption is split in two literals because a hex escape takes in every hex digit
    // that follows, and the d of digo is one.
    grid.SetColumns({{kTagCodigo,
                      "C\xC3\xB3"
                      "digo",
                      80, Qt::AlignRight | Qt::AlignVCenter},
                     {kTagNome, "Nome", 320},
                     {kTagCidade, "Cidade", 130},
                     {kTagUF, "UF", 56}});
    grid.InfoColunas.Add(kTagCodigo, tBlocoDadosEmpresas::kByCode);
    grid.InfoColunas.Add(kTagNome, tBlocoDadosEmpresas::kByName);
    grid.InfoColunas.Add(kTagCidade, tBlocoDadosEmpresas::kByCityAndName);
    grid.InfoColunas.Add(kTagUF, tBlocoDadosEmpresas::kByStateAndName);
    grid.OnItemProperties = [](void* record, tGradeItem& item) {
        const char* bytes = static_cast<const char*>(record);
        item.Caption = std::to_string(empresa::Code(bytes));
        // The order must follow the columns after the caption: name, city and state land in
        // columns 1, 2 and 3.
        item.SubItems = {empresa::Name(bytes), empresa::City(bytes), empresa::State(bytes)};
    };
}

// The window of one picture: the bar on a button panel, the grid, the position.
class tEmpresasAmostra : public QWidget {
  public:
    // The child widgets belong to Qt's parent chain, so the raw pointers stay valid as long as the
    // window does and need no delete.
    explicit tEmpresasAmostra(tBlocoDadosEmpresas& companies) {
        setObjectName("EmpresasForm");
        setWindowTitle("Empresas");
        auto* layout = new QVBoxLayout(this);
        auto* panel = new tQvPanel(qvpnEst20Buttons, this);
        auto* panelLayout = new QHBoxLayout(panel);
        panelLayout->setContentsMargins(2, 2, 2, 2);
        bar = new tGradeVirtualOp(panel);
        panelLayout->addWidget(bar);
        auto* body = new tQvPanel(qvpnEst20Normal, this);
        auto* bodyLayout = new QVBoxLayout(body);
        grid = new TGradeVT(body);
        position = new QLabel(body);
        position->setObjectName("EmpresasPosicao");
        position->setAccessibleName(QString::fromUtf8("Posi\xC3\xA7\xC3\xA3o"));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(panel);
        layout->addWidget(body);
        bodyLayout->addWidget(grid);
        bodyLayout->addWidget(position);
        bar->SetGradeVT(grid);
        bar->SetBotoesVisiveis(tGradeVirtualOp::kTodos);
        bar->SetIconesEstilo(tGradeVirtualOpIcones::gvtIconesEstilo2020);
        bar->SetIconesSize(50);
        grid->PanelPos = position;
        grid->SetHeaderStyle(tGradeHeaderStyle::qvgvtHeaderStyle20);
        // Columns and the row callback go in before Bind, so the grid can already fill rows when
        // it receives its data.
        ShowCompanies(*grid);
        grid->Bind(companies);
        grid->SortBy(tBlocoDadosEmpresas::kByName);
        resize(DesignPixels(640, this), DesignPixels(400, this));
    }
    tGradeVirtualOp* bar;
    TGradeVT* grid;
    QLabel* position;
};

// Renders the window in one pattern; answers the file, or an empty text.
QString SaveOne(const QDir& dir, tBlocoDadosEmpresas& companies, const tRegPadraoCor& pattern,
                const tObjPadraoCor& patterns) {
    tEmpresasAmostra window(companies);
    ApplyPadraoCor(&window, true, pattern.Id, nullptr, 0, patterns);
    window.show();
    window.grid->SelectRow(0);
    // Layout, painting and queued calls can post further events, so several passes run before the
    // grab. The fixed number also ends the wait if events keep coming.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QString name = ToQString(NormalizeText(pattern.Name, true, false));
    // Spaces are dropped from the file name: Id 3 with the normalized name "A B" gives
    // TGradeVT_Empresas_3_AB.png.
    name.remove(QLatin1Char(' '));
    const QString file =
        dir.filePath(QStringLiteral("TGradeVT_Empresas_%1_%2.png").arg(pattern.Id).arg(name));
    // The folder is not created here; if it does not exist, save fails and the answer is empty.
    return window.grab().save(file, "PNG") ? file : QString();
}

}  // namespace

QStringList SaveGridScreenshots(const QString& dir, tBlocoDadosEmpresas& companies) {
    QStringList written;
    tObjPadraoCor patterns;  // never saved: the user's choice stays as it is
    for (const tRegPadraoCor& pattern : patterns.Patterns()) {
        const QString file = SaveOne(QDir(dir), companies, pattern, patterns);
        // A pattern whose file could not be written is left out, so the list can be shorter than
        // Patterns().
        if (!file.isEmpty()) written << file;
    }
    return written;
}

QString SaveGridScreenshot(const QString& dir, tBlocoDadosEmpresas& companies) {
    const tRegPadraoCor* pattern = PadraoCor().CurrentPattern();
    // Having no current pattern and failing to save give the same empty text, so a caller cannot
    // tell them apart.
    return pattern != nullptr ? SaveOne(QDir(dir), companies, *pattern, PadraoCor()) : QString();
}

}  // namespace kovra
