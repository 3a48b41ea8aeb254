#pragma once
// The kit's small calculator, opened by F3 in a list grid: a display and the
// keys of a desk calculator; the keyboard works as well as the buttons.

#include <QDialog>

#include "foundation/calculadora.h"

class QLineEdit;

namespace kovra {

class tCalculadoraForm : public QDialog {
    Q_OBJECT

  public:
    explicit tCalculadoraForm(QWidget* parent = nullptr);
    QString DisplayText() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Press(char key);

    tCalculadora calculator_;
    QLineEdit* display_;
};

}  // namespace kovra
