/*
 * Builds a row of six tool buttons from a fixed table and passes their clicks to the bound grid. A
 * button's position is at once its table index, its tGradeVirtualOpBotao value and its bit in the
 * visible and enabled sets. The setters store their state and then redo all six buttons, through
 * UpdateButtons for the sets and UpdatePictures for style, colour and size.
 */
#include "uikit/grid_buttons.h"

#include <QApplication>
#include <QHBoxLayout>

#include "uikit/design_pixels.h"
#include "uikit/grade_vt.h"
#include "uikit/grid_pictures.h"

namespace kovra {
namespace {

struct ButtonText {
    const char* caption;
    const char* objectName;
    const char* picture;
    const char* picture2020;
};

// The order must match tGradeVirtualOpBotao, as the constructor casts the index to it: entry 3 is
// gvtbAlterar, bit 8 in the sets.
constexpr ButtonText kButtons[] = {
    {"OK", "GradeOpOk", "GVTOK", "BLUE_CHECKED"},
    {"Cancelar", "GradeOpCancelar", "GVTCancelar", "BLUE_X"},
    {"Incluir", "GradeOpIncluir", "GVTIncluir", "BLUE_INCLUIR"},
    {"Alterar", "GradeOpAlterar", "GVTAlterar", "BLUE_TRIANGULO"},
    {"Excluir", "GradeOpExcluir", "GVTExcluir", "BLUE_LIXO"},
    {"Atualizar", "GradeOpAtualizar", "GVTAtualizar", "BLUE_ATUALIZAR"},
};

}  // namespace

tGradeVirtualOp::tGradeVirtualOp(QWidget* parent) : QWidget(parent) {
    setObjectName("GradeVirtualOp");
    setProperty("kovraColourKind", "gridButtonBar");
    setProperty("kovraIconesEstilo2020", false);
    setAccessibleName("Operações");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignPixels(2, this));
    for (int i = 0; i < 6; ++i) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(kButtons[i].caption));
        button->setObjectName(kButtons[i].objectName);
        button->setAccessibleName(QString::fromUtf8(kButtons[i].caption));
        button->setToolTip(QString::fromUtf8(kButtons[i].caption));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Tab reaches the buttons but a mouse click does not focus them, so the keyboard focus
        // stays in the list.
        button->setFocusPolicy(Qt::TabFocus);
        const auto which = static_cast<tGradeVirtualOpBotao>(i);
        connect(button, &QToolButton::clicked, this, [this, which] { Press(which); });
        layout->addWidget(button);
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    layout->addStretch();
    // Both updates go through the whole of buttons_, so they can run only after the loop has
    // filled it.
    UpdateButtons();
    UpdatePictures();
}

// The grid is not owned; grid_ is a QPointer and turns null when the grid is destroyed, after
// which Press does nothing.
void tGradeVirtualOp::SetGradeVT(TGradeVT* grid) {
    grid_ = grid;
}

// Replaces the whole set rather than adding to it. The initial set is 1 + 4 + 8 + 16 = 29, which
// leaves Cancelar and Atualizar hidden.
void tGradeVirtualOp::SetBotoesVisiveis(Botoes botoes) {
    visible_ = botoes;
    UpdateButtons();
}

void tGradeVirtualOp::SetBotoesAbilitados(Botoes botoes) {
    enabled_ = botoes;
    UpdateButtons();
}

void tGradeVirtualOp::SetIconesEstilo(tGradeVirtualOpIcones style) {
    style_ = style;
    setProperty("kovraIconesEstilo2020", style == tGradeVirtualOpIcones::gvtIconesEstilo2020);
    UpdatePictures();
}

void tGradeVirtualOp::TakeColours(ColourKind, const ControlColours& colours) {
    // Starting from the application's palette, not the bar's own, keeps a colour missing in this
    // pattern from lingering from the previous one.
    QPalette palette = QApplication::palette(this);
    auto set = [&palette](QPalette::ColorRole role, ColourValue value) {
        const QColor colour = ToQColor(value);
        if (colour.isValid()) palette.setColor(role, colour);
    };
    set(QPalette::Window, colours.Background);
    set(QPalette::Button, colours.Background);
    set(QPalette::WindowText, colours.Text);
    set(QPalette::ButtonText, colours.Text);
    set(QPalette::Highlight, colours.Highlight);
    set(QPalette::HighlightedText, colours.HighlightText);
    setPalette(palette);
    // Without a valid background the bar does not fill itself, and its parent shows through.
    setAutoFillBackground(ToQColor(colours.Background).isValid());
    SetIconesColor(ToQColor(colours.Glyph));
}

void tGradeVirtualOp::SetIconesColor(const QColor& colour) {
    iconsColor_ = colour;
    UpdatePictures();
}

void tGradeVirtualOp::SetIconesSize(int percent) {
    iconsSize_ = percent;
    UpdatePictures();
}

void tGradeVirtualOp::UpdateButtons() {
    for (int i = 0; i < 6; ++i) {
        buttons_[static_cast<std::size_t>(i)]->setVisible((visible_ & (1u << i)) != 0);
        buttons_[static_cast<std::size_t>(i)]->setEnabled((enabled_ & (1u << i)) != 0);
    }
}

void tGradeVirtualOp::UpdatePictures() {
    const bool style2020 = style_ == tGradeVirtualOpIcones::gvtIconesEstilo2020;
    int size = DesignPixels(32, this);
    // Percentages outside 1 to 99, the initial 0 included, leave the full size. The division drops
    // fractions: 32 pixels at 50 gives 16, at 33 gives 10.
    if (iconsSize_ >= 1 && iconsSize_ <= 99) size = size * iconsSize_ / 100;
    for (int i = 0; i < 6; ++i) {
        const QPixmap picture =
            GradePicture(style2020 ? kButtons[i].picture2020 : kButtons[i].picture, size,
                         style2020 ? iconsColor_ : QColor());
        QToolButton* button = buttons_[static_cast<std::size_t>(i)];
        // An empty icon replaces the old one when the picture is null, so no image of the earlier
        // style remains.
        button->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
        button->setIconSize(QSize(size, size));
    }
}

// Incluir, Alterar and Deletar check the grid's own Op flags and do nothing when these forbid
// them, even if the button is enabled here. The answer of Reload is not used.
void tGradeVirtualOp::Press(tGradeVirtualOpBotao which) {
    if (!grid_) return;
    switch (which) {
        case gvtbOk:
            grid_->CloseWindow(true);
            break;
        case gvtbCancel:
            grid_->CloseWindow(false);
            break;
        case gvtbIncluir:
            grid_->Incluir();
            break;
        case gvtbAlterar:
            grid_->Alterar();
            break;
        case gvtbDeletar:
            grid_->Deletar();
            break;
        case gvtbAtualizar:
            grid_->Reload();
            break;
    }
}

}  // namespace kovra
