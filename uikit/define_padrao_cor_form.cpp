#include "uikit/define_padrao_cor_form.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "foundation/text_rules.h"
#include "uikit/colour_apply.h"
#include "uikit/design_pixels.h"
#include "uikit/qt_text.h"
#include "uikit/qv_panel.h"

namespace kovra {

namespace {

// Design sizes at 96 dpi.
constexpr int kClientWidth = 925;
constexpr int kClientHeight = 379;
constexpr int kColumnWidth = 270;
constexpr int kFieldLeft = 14;
constexpr int kFieldWidth = 241;

// Dialogs take environment 2; the sample work area environment 1.
constexpr int kDialogEnvironment = 2;
constexpr int kWorkAreaEnvironment = 1;

QString WithoutMnemonic(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

QPushButton* MakeButton(const char* caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(ToQString(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(WithoutMnemonic(button->text()));
    return button;
}

}  // namespace

TDefinicaoPadraoCorFrame::TDefinicaoPadraoCorFrame(tObjPadraoCor& patterns, QWidget* parent)
    : QWidget(parent), patterns_(patterns) {
    setObjectName(QStringLiteral("TDefinicaoPadraoCorFrame"));
    BuildChoiceColumn();
    BuildSamples();
}

void TDefinicaoPadraoCorFrame::BuildChoiceColumn() {
    column_ = new tQvPanel(qvpnEst20Buttons, this);
    column_->setObjectName(QStringLiteral("coluna"));
    column_->setGeometry(0, 0, DesignPixels(kColumnWidth, this), DesignPixels(kClientHeight, this));

    list_ = new QComboBox(column_);
    list_->setObjectName(QStringLiteral("padroes"));
    list_->setAccessibleName(ToQString("Padr\xE3o de Cor"));
    ok_ = MakeButton("&Ok", "ok", column_);
    ok_->setDefault(true);
    cancel_ = MakeButton("&Cancelar", "cancelar", column_);

    const int left = DesignPixels(kFieldLeft, this);
    const int width = DesignPixels(kFieldWidth, this);
    const int listHeight = std::max(DesignPixels(22, this), list_->sizeHint().height());
    const int buttonHeight = std::max(DesignPixels(24, this), ok_->sizeHint().height());
    list_->setGeometry(left, DesignPixels(16, this), width, listHeight);
    ok_->setGeometry(left, list_->geometry().bottom() + 1 + DesignPixels(16, this), width,
                     buttonHeight);
    cancel_->setGeometry(left, ok_->geometry().bottom() + 1 + DesignPixels(8, this), width,
                         buttonHeight);
}

void TDefinicaoPadraoCorFrame::BuildSamples() {
    const int columnWidth = DesignPixels(kColumnWidth, this);
    workArea_ = new tQvPanel(qvpnEst20Normal, this);
    workArea_->setObjectName(QStringLiteral("areaTrabalho"));
    workArea_->setGeometry(columnWidth, 0, DesignPixels(kClientWidth, this) - columnWidth,
                           DesignPixels(kClientHeight, this));
    workAreaTitle_ = new QLabel(ToQString("     \xC1rea de Trabalho"), workArea_);
    workAreaTitle_->setObjectName(QStringLiteral("tituloAreaTrabalho"));
    workAreaTitle_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    workAreaTitle_->setGeometry(0, DesignPixels(8, this), workArea_->width(),
                                workAreaTitle_->sizeHint().height());

    option_ = new QToolButton(workArea_);
    option_->setObjectName(QStringLiteral("opcao"));
    option_->setText(ToQString("Op\xE7\xE3o"));
    option_->setAccessibleName(option_->text());
    option_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    option_->setIconSize(DesignSize(32, 32, this));
    option_->setProperty("kovraPicture", QStringLiteral("BLUE_CORES"));
    option_->setGeometry(DesignPixels(24, this), DesignPixels(48, this),
                         std::max(DesignPixels(157, this), option_->sizeHint().width()),
                         std::max(DesignPixels(49, this), option_->sizeHint().height()));

    data_ = new tQvPanel(qvpnEst20Normal, workArea_);
    data_->setObjectName(QStringLiteral("dados"));
    data_->SetInnerBevel(true);
    data_->setGeometry(option_->geometry().right() + 1 + DesignPixels(32, this),
                       DesignPixels(48, this), DesignPixels(321, this), DesignPixels(226, this));
    dataTitle_ = new QLabel(QStringLiteral("   Dados"), data_);
    dataTitle_->setObjectName(QStringLiteral("tituloDados"));
    dataTitle_->setGeometry(DesignPixels(2, this), DesignPixels(6, this),
                            data_->width() - DesignPixels(4, this),
                            dataTitle_->sizeHint().height());

    dataButtons_ = new tQvPanel(qvpnEst20Buttons, data_);
    dataButtons_->setObjectName(QStringLiteral("dadosBotoes"));
    sampleButton_ = new QToolButton(dataButtons_);
    sampleButton_->setObjectName(QStringLiteral("botao"));
    sampleButton_->setText(ToQString("&Bot\xE3o "));
    sampleButton_->setAccessibleName(WithoutMnemonic(sampleButton_->text()));
    const QSize button(std::max(DesignPixels(90, this), sampleButton_->sizeHint().width()),
                       std::max(DesignPixels(24, this), sampleButton_->sizeHint().height()));
    const int barHeight = button.height() + DesignPixels(16, this);
    const int inner = DesignPixels(2, this);  // inside the bevel
    dataButtons_->setGeometry(inner, data_->height() - inner - barHeight,
                              data_->width() - 2 * inner, barHeight);
    sampleButton_->setGeometry(dataButtons_->width() - button.width() - DesignPixels(8, this),
                               DesignPixels(8, this), button.width(), button.height());
    FillList();
}

void TDefinicaoPadraoCorFrame::FillList() {
    for (const tRegPadraoCor& pattern : patterns_.Patterns())
        list_->addItem(ToQString(Trim(pattern.Name)), QVariant(static_cast<int>(pattern.Id)));
    list_->setCurrentIndex(
        list_->findData(QVariant(static_cast<int>(patterns_.CurrentPattern()->Id))));
    connect(list_, &QComboBox::currentIndexChanged, this, &TDefinicaoPadraoCorFrame::Select);
}

void TDefinicaoPadraoCorFrame::Select(int index) {
    if (index < 0) return;
    patterns_.SetCurrentId(static_cast<int16_t>(list_->itemData(index).toInt()));
    ShowSamples();
}

void TDefinicaoPadraoCorFrame::ShowSamples() {
    const tRegPadraoCor* pattern = patterns_.CurrentPattern();
    const tObjAmbienteCores& dialog = pattern->Cores->Environment(kDialogEnvironment);
    const tObjAmbienteCores& workArea = pattern->Cores->Environment(kWorkAreaEnvironment);
    ApplyPadraoCor(this, true, 0, column_, kDialogEnvironment, patterns_);
    ApplyPadraoCor(this, true, 0, workArea_, kWorkAreaEnvironment, patterns_);
    ApplyPlainPanelColours(data_, dialog);
    ApplyPlainPanelColours(dataButtons_, dialog);
    ApplyControlColours(dataTitle_, dialog);
    ApplyControlColours(sampleButton_, dialog);
    ApplyControlColours(option_, workArea);
}

TDefinePadraoCorForm::TDefinePadraoCorForm(QWidget* parent, tObjPadraoCor& patterns)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), patterns_(patterns) {
    setObjectName(QStringLiteral("TDefinePadraoCorForm"));
    setWindowTitle(ToQString("Defini\xE7\xE3o do Padr\xE3o de Cor"));
    frame_ = new TDefinicaoPadraoCorFrame(patterns_, this);
    const QSize size = DesignSize(kClientWidth, kClientHeight, this);
    frame_->setGeometry(QRect(QPoint(0, 0), size));
    setFixedSize(size);
    connect(frame_->OkButton(), &QPushButton::clicked, this, &QDialog::accept);
    connect(frame_->CancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    ApplyPadraoCor(this, true, 0, nullptr, kDialogEnvironment, patterns_);
    frame_->ShowSamples();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TDefinePadraoCorForm::done(int result) {
    if (result == QDialog::Accepted) {
        patterns_.SaveChoice();
    } else {
        patterns_.LoadChoice();
    }
    QDialog::done(result);
}

bool ChoosePadraoCor(QWidget* parent, tObjPadraoCor& patterns) {
    TDefinePadraoCorForm form(parent, patterns);
    return form.exec() == QDialog::Accepted;
}

}  // namespace kovra
