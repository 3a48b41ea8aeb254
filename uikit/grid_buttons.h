#pragma once
// tGradeVirtualOp: the button bar of a list grid. Flat buttons in the order
// OK, Cancel, Include, Change, Delete, Refresh. OK and Cancel close the
// grid's window with their answer; Include, Change and Delete run the grid's
// operations when the grid allows them; Refresh reloads a record-block table.

#include <QColor>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "uikit/colour_receiver.h"

namespace kovra {

class TGradeVT;

enum tGradeVirtualOpBotao {
    gvtbOk,
    gvtbCancel,
    gvtbIncluir,
    gvtbAlterar,
    gvtbDeletar,
    gvtbAtualizar
};
enum class tGradeVirtualOpIcones { gvtIconesEstiloPadrao, gvtIconesEstilo2020 };

class tGradeVirtualOp : public QWidget, public ColourReceiver {
    Q_OBJECT

  public:
    using Botoes = unsigned;  // a set of 1 << tGradeVirtualOpBotao
    static constexpr Botoes Botao(tGradeVirtualOpBotao b) { return 1u << b; }
    static constexpr Botoes kTodos = 0x3F;

    explicit tGradeVirtualOp(QWidget* parent = nullptr);

    void SetGradeVT(TGradeVT* grid);
    TGradeVT* GradeVT() const { return grid_; }
    void SetBotoesVisiveis(Botoes botoes);
    void SetBotoesAbilitados(Botoes botoes);
    Botoes BotoesVisiveis() const { return visible_; }
    Botoes BotoesAbilitados() const { return enabled_; }
    void SetIconesEstilo(tGradeVirtualOpIcones style);
    void SetIconesColor(const QColor& colour);
    // Percent of the picture size, applied when between 1 and 99.
    void SetIconesSize(int percent);
    QToolButton* Button(tGradeVirtualOpBotao which) const { return buttons_[which]; }
    QColor IconesColor() const { return iconsColor_; }
    // The colour pattern's button-bar rule (applied only in the 2020 icon style).
    void TakeColours(ColourKind kind, const ControlColours& colours) override;

  private:
    void Press(tGradeVirtualOpBotao which);
    void UpdateButtons();
    void UpdatePictures();

    QPointer<TGradeVT> grid_;
    std::array<QToolButton*, 6> buttons_{};
    Botoes visible_ = Botao(gvtbOk) | Botao(gvtbIncluir) | Botao(gvtbAlterar) | Botao(gvtbDeletar);
    Botoes enabled_ = kTodos;
    tGradeVirtualOpIcones style_ = tGradeVirtualOpIcones::gvtIconesEstiloPadrao;
    QColor iconsColor_;
    int iconsSize_ = 0;
};

}  // namespace kovra
