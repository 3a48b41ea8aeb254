#pragma once

// The pattern dialog "Definição do Padrão de Cor" (TDefinePadraoCorForm
// holding TDefinicaoPadraoCorFrame): the user picks one of the colour
// patterns and sees it at once on a sample work area, a sample "Dados" panel
// and its buttons. Choosing makes the pattern current immediately; OK stores
// it, any other close loads the stored choice again, undoing the trial.
//
// Widgets by object name: "padroes" (the list), "ok", "cancelar",
// "areaTrabalho", "opcao", "dados", "dadosBotoes", "botao".

#include <QDialog>

#include "foundation/obj_padrao_cor.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace kovra {

class tQvPanel;

class TDefinicaoPadraoCorFrame : public QWidget {
    Q_OBJECT

  public:
    TDefinicaoPadraoCorFrame(tObjPadraoCor& patterns, QWidget* parent);

    QComboBox* Patterns() const { return list_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // Re-colours the samples from the current pattern.
    void ShowSamples();

  private:
    void BuildChoiceColumn();
    void BuildSamples();
    void FillList();
    void LayOut();
    void Select(int index);

    tObjPadraoCor& patterns_;
    tQvPanel* column_ = nullptr;
    QComboBox* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    tQvPanel* workArea_ = nullptr;
    QLabel* workAreaTitle_ = nullptr;
    QToolButton* option_ = nullptr;
    tQvPanel* data_ = nullptr;
    QLabel* dataTitle_ = nullptr;
    tQvPanel* dataButtons_ = nullptr;
    QToolButton* sampleButton_ = nullptr;
};

class TDefinePadraoCorForm : public QDialog {
    Q_OBJECT

  public:
    explicit TDefinePadraoCorForm(QWidget* parent = nullptr, tObjPadraoCor& patterns = PadraoCor());

    TDefinicaoPadraoCorFrame* Frame() const { return frame_; }

    // OK stores the current pattern; any other result loads the stored one.
    void done(int result) override;

  private:
    tObjPadraoCor& patterns_;
    TDefinicaoPadraoCorFrame* frame_;
};

// Choose: the dialog, modal, centred on the desktop. True when OK was
// pressed. The caller then applies the pattern to its own window again.
bool ChoosePadraoCor(QWidget* parent = nullptr, tObjPadraoCor& patterns = PadraoCor());

}  // namespace kovra
