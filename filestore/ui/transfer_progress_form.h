#pragma once
// TTransferProgressForm: the progress window of an upload ("Carga do Arquivo
// para o Servidor") or a download ("Download"): its lines, the bytes moved so
// far beside the total, a bar, and "&Cancelar", which ends the transfer
// before its next piece. It is window-modal while it exists; the transfer
// pumps the events that repaint it and take the cancel.
//
// Object names for tests: linhas, bytes, barra, cancelar.

#include <QDialog>
#include <string>
#include <vector>

#include "filestore/transfer_window.h"
#include "foundation/progress_indicator.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kovra {

class TTransferProgressForm : public QDialog, public ProgressIndicator {
    Q_OBJECT

  public:
    TTransferProgressForm(const std::string& title, const std::vector<std::string>& lines,
                          QWidget* parent = nullptr);

    void SetMaximum(int64_t maximum) override;
    void SetPosition(int64_t position) override;
    void Step(int64_t by) override;
    void Reset() override;
    bool CancelRequested() const override { return cancelled_; }

    int64_t Position() const { return position_; }
    int64_t Maximum() const { return maximum_; }

  protected:
    void reject() override;

  private:
    void Show();

    QLabel* bytes_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int64_t maximum_ = 0;
    int64_t position_ = 0;
    bool cancelled_ = false;
};

// The factory of the file store's transfer windows, parented to the active
// window (see filestore/transfer_window.h).
TransferWindowFactory TransferProgressWindows();

}  // namespace kovra
