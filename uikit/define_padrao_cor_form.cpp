/*
 * Runs the dialog in which the user picks a colour pattern and sees it at once on sample controls.
 * Picking an entry changes the current pattern in the shared tObjPadraoCor straight away; Select
 * then has ShowSamples recolour both halves of the frame and LayOut place them again. The choice
 * is only stored, or the stored one loaded again, when the dialog ends in done. The frame builds
 * and colours itself, while the form owns the buttons' effect and the window's size.
 */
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

// Removes every ampersand, so "&Ok" is announced as "Ok".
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

// The order matters: BuildSamples ends by filling the list, which BuildChoiceColumn must have
// created. The patterns are held by reference and must outlive the frame.
TDefinicaoPadraoCorFrame::TDefinicaoPadraoCorFrame(tObjPadraoCor& patterns, QWidget* parent)
    : QWidget(parent), patterns_(patterns) {
    setObjectName(QStringLiteral("TDefinicaoPadraoCorFrame"));
    BuildChoiceColumn();
    BuildSamples();
}

// The list and buttons are children of the column, so colouring restricted to that panel reaches
// them. What the buttons do is connected by the form.
void TDefinicaoPadraoCorFrame::BuildChoiceColumn() {
    column_ = new tQvPanel(qvpnEst20Buttons, this);
    column_->setObjectName(QStringLiteral("coluna"));
    list_ = new QComboBox(column_);
    list_->setObjectName(QStringLiteral("padroes"));
    list_->setAccessibleName(ToQString("Padr\xE3o de Cor"));
    ok_ = MakeButton("&Ok", "ok", column_);
    ok_->setDefault(true);
    cancel_ = MakeButton("&Cancelar", "cancelar", column_);
}

void TDefinicaoPadraoCorFrame::BuildSamples() {
    workArea_ = new tQvPanel(qvpnEst20Normal, this);
    workArea_->setObjectName(QStringLiteral("areaTrabalho"));
    workAreaTitle_ = new QLabel(ToQString("     \xC1rea de Trabalho"), workArea_);
    workAreaTitle_->setObjectName(QStringLiteral("tituloAreaTrabalho"));
    workAreaTitle_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    option_ = new QToolButton(workArea_);
    option_->setObjectName(QStringLiteral("opcao"));
    option_->setText(ToQString("Op\xE7\xE3o"));
    option_->setAccessibleName(option_->text());
    option_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    option_->setAutoRaise(true);  // transparent, in the 2020 style
    // Set before the first colouring, which renders the picture at this height.
    option_->setIconSize(DesignSize(32, 32, this));
    option_->setProperty("kovraPicture", QStringLiteral("BLUE_CORES"));

    data_ = new tQvPanel(qvpnEst20Normal, workArea_);
    data_->setObjectName(QStringLiteral("dados"));
    data_->SetInnerBevel(true);
    dataTitle_ = new QLabel(QStringLiteral("   Dados"), data_);
    dataTitle_->setObjectName(QStringLiteral("tituloDados"));
    dataButtons_ = new tQvPanel(qvpnEst20Buttons, data_);
    dataButtons_->setObjectName(QStringLiteral("dadosBotoes"));
    sampleButton_ = new QToolButton(dataButtons_);
    sampleButton_->setObjectName(QStringLiteral("botao"));
    sampleButton_->setText(ToQString("&Bot\xE3o "));
    sampleButton_->setAccessibleName(WithoutMnemonic(sampleButton_->text()));
    sampleButton_->setAutoRaise(true);
    // Must stay last: filling the list selects a pattern, which colours and places every widget
    // built above.
    FillList();
}

// Design places, made larger where the font (or the pattern's style sheets)
// need more room; run after colouring.
void TDefinicaoPadraoCorFrame::LayOut() {
    // Sizes are worked out from the inside out: fields set the column's width, the button sets the
    // bar and data panel, and these set the work area. Each takes the larger of its design size
    // and what its content asks for.
    auto at = [this](int designPixels) { return DesignPixels(designPixels, this); };
    const int height = at(kClientHeight);
    const int left = at(kFieldLeft);
    const int fieldWidth = std::max(at(kFieldWidth), list_->sizeHint().width());
    // At design size 241 + 2 * 14 = 269, so the column keeps its 270; a list 300 wide would make
    // it 328.
    const int columnWidth = std::max(at(kColumnWidth), fieldWidth + 2 * left);
    const int listHeight = std::max(at(22), list_->sizeHint().height());
    const int buttonHeight = std::max(at(24), ok_->sizeHint().height());
    list_->setGeometry(left, at(16), fieldWidth, listHeight);
    // QRect::bottom() is top + height - 1, hence the + 1. A list at 16 with height 22 ends at 37,
    // so this button starts at 37 + 1 + 16 = 54.
    ok_->setGeometry(left, list_->geometry().bottom() + 1 + at(16), fieldWidth, buttonHeight);
    cancel_->setGeometry(left, ok_->geometry().bottom() + 1 + at(8), fieldWidth, buttonHeight);

    workAreaTitle_->move(0, at(8));
    workAreaTitle_->resize(workAreaTitle_->sizeHint());
    const QSize hint = option_->sizeHint();
    option_->setGeometry(at(24), at(48), std::max(at(157), hint.width()),
                         std::max(at(49), hint.height()));

    const QSize button = sampleButton_->sizeHint().expandedTo(DesignSize(90, 24, this));
    const int inner = at(2);  // inside the bevel
    // Leaves 8 design pixels above and below the button: a height of 24 gives a bar of 40.
    const int barHeight = button.height() + at(16);
    const int dataWidth = std::max(at(321), button.width() + at(16) + 2 * inner);
    const int dataHeight =
        std::max(at(226), dataTitle_->sizeHint().height() + at(24) + barHeight + 2 * inner);
    // With the option button 157 wide at 24, the panel starts at 181 + 32 = 213.
    data_->setGeometry(option_->geometry().right() + 1 + at(32), at(48), dataWidth, dataHeight);
    dataTitle_->setGeometry(inner, at(6), dataWidth - 2 * inner, dataTitle_->sizeHint().height());
    dataButtons_->setGeometry(inner, dataHeight - inner - barHeight, dataWidth - 2 * inner,
                              barHeight);
    // Aligned to the right edge of the bar, so the bar must have its geometry first: 317 - 90 - 8
    // puts the button at 219.
    sampleButton_->setGeometry(dataButtons_->width() - button.width() - at(8), at(8),
                               button.width(), button.height());

    // At design size the work area gets 925 - 270 = 655, more than the 213 + 321 + 24 = 558 its
    // contents need. Larger contents widen the frame and never shrink the column.
    const int workWidth =
        std::max({at(kClientWidth) - columnWidth, data_->geometry().right() + 1 + at(24),
                  workAreaTitle_->width()});
    const int totalHeight = std::max(height, data_->geometry().bottom() + 1 + at(24));
    column_->setGeometry(0, 0, columnWidth, totalHeight);
    workArea_->setGeometry(columnWidth, 0, workWidth, totalHeight);
    resize(columnWidth + workWidth, totalHeight);
}

// Each entry carries its pattern's id as item data, so Select does not depend on the order of the
// list.
void TDefinicaoPadraoCorFrame::FillList() {
    for (const tRegPadraoCor& pattern : patterns_.Patterns())
        list_->addItem(ToQString(Trim(pattern.Name)), QVariant(static_cast<int>(pattern.Id)));
    // Connected only after the entries are in: adding the first one moves the index from -1 to 0,
    // and that signal would replace the stored choice with the first pattern.
    connect(list_, &QComboBox::currentIndexChanged, this, &TDefinicaoPadraoCorFrame::Select);
    // Selecting, the first time too, makes that pattern current: a stored id
    // without a pattern becomes the first pattern's.
    const int current = list_->findData(QVariant(static_cast<int>(patterns_.CurrentPattern()->Id)));
    // The index is already 0 after filling. Moving it to 3, say, emits the signal and runs
    // Select(3); staying at 0 emits nothing.
    list_->setCurrentIndex(current);
    if (current == 0) Select(0);  // no change of index, so no signal
}

// An index of -1 means nothing is selected and leaves the pattern alone. The ids were stored as
// int for QVariant and are narrowed back to their 16 bits here.
void TDefinicaoPadraoCorFrame::Select(int index) {
    if (index < 0) return;
    patterns_.SetCurrentId(static_cast<int16_t>(list_->itemData(index).toInt()));
    ShowSamples();
}

// Needs a current pattern, which is used without a check. The two wide passes come first and the
// single controls after them, because the data panel lies inside the work area but shows dialog
// colours; in the reverse order the work area pass would paint over it.
void TDefinicaoPadraoCorFrame::ShowSamples() {
    const tRegPadraoCor* pattern = patterns_.CurrentPattern();
    const tObjAmbienteCores& dialog = pattern->Cores->Environment(kDialogEnvironment);
    const tObjAmbienteCores& workArea = pattern->Cores->Environment(kWorkAreaEnvironment);
    ApplyPadraoCor(this, true, 0, column_, kDialogEnvironment, patterns_);
    ApplyPadraoCor(this, true, 0, workArea_, kWorkAreaEnvironment, patterns_);
    ApplyPlainPanelColours(data_, dialog);
    ApplyControlColours(dataButtons_, dialog);
    ApplyControlColours(dataTitle_, dialog);
    ApplyControlColours(sampleButton_, dialog);
    ApplyControlColours(option_, workArea);
    // Style sheets change size hints through their padding and borders, so places are computed
    // from the coloured widgets.
    LayOut();
}

// The whole form is coloured as a dialog first, then ShowSamples gives the work area its own
// environment again. The fixed size is taken after that, once LayOut has sized the frame.
TDefinePadraoCorForm::TDefinePadraoCorForm(QWidget* parent, tObjPadraoCor& patterns)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), patterns_(patterns) {
    setObjectName(QStringLiteral("TDefinePadraoCorForm"));
    setWindowTitle(ToQString("Defini\xE7\xE3o do Padr\xE3o de Cor"));
    frame_ = new TDefinicaoPadraoCorFrame(patterns_, this);
    connect(frame_->OkButton(), &QPushButton::clicked, this, &QDialog::accept);
    connect(frame_->CancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    ApplyPadraoCor(this, true, 0, nullptr, kDialogEnvironment, patterns_);
    frame_->ShowSamples();
    frame_->move(0, 0);
    setFixedSize(frame_->size());
    // Puts the form's middle on the middle of the usable screen. For an area of 1920 by 1040 and a
    // form of 925 by 379 that is (959 - 462, 519 - 189), or (497, 330).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Accept, reject, Esc and closing the window all end up here. Anything but acceptance loads the
// choice again, because previewing has already changed the current pattern.
void TDefinePadraoCorForm::done(int result) {
    if (result == QDialog::Accepted) {
        patterns_.SaveChoice();
    } else {
        patterns_.LoadChoice();
    }
    QDialog::done(result);
}

// Blocks until the dialog closes. True means it was accepted, not that a different pattern was
// picked.
bool ChoosePadraoCor(QWidget* parent, tObjPadraoCor& patterns) {
    TDefinePadraoCorForm form(parent, patterns);
    return form.exec() == QDialog::Accepted;
}

}  // namespace kovra
