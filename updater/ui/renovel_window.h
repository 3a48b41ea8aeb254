#pragma once

// Renovel's window, "Atualizador de Programas Qv 1.2": binds plain widgets to
// the run (updater/renovel.h) and nothing else. Widgets carry object names
// for tests: programa, destino, procurar, dataUltimaAtualizacao,
// criarAtalho, mensagens, status, iniciar, cancelar.
//
// While the run extracts, the window's events are processed from the run's
// progress reports (through the event pump), so "&Cancelar" can be pressed;
// closing the window then only asks the run to cancel.

#include <QWidget>
#include <memory>

#include "updater/renovel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kovra::updater {

class RenovelWindow : public QWidget {
    Q_OBJECT

  public:
    RenovelWindow(RenovelEnvironment environment, RenovelRunSettings settings,
                  QWidget* parent = nullptr);
    ~RenovelWindow() override;

    tRenovel& Run() { return run_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Build();
    void Follow();
    void Browse();

    tRenovel run_;
    QComboBox* programa_ = nullptr;
    QLineEdit* destino_ = nullptr;
    QPushButton* procurar_ = nullptr;
    QLabel* data_ = nullptr;
    QCheckBox* criarAtalho_ = nullptr;
    QPlainTextEdit* mensagens_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* iniciar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    size_t shownMessages_ = 0;
    bool closing_ = false;
};

}  // namespace kovra::updater
