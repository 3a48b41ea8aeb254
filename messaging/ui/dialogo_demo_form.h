#pragma once
// TDialogoDemoForm: the progress window of long messaging operations (the
// archiving of a conversation). A read-only text area without line wrapping
// and a progress bar; while the operation works (between Open and Close)
// closing the window is refused.

#include <QDialog>
#include <functional>
#include <string_view>

#include "messaging/progress_window.h"

namespace kovra {

class ProgressPanel;

class TDialogoDemoForm : public QDialog, public ProgressWindow {
    Q_OBJECT

  public:
    explicit TDialogoDemoForm(QWidget* parent = nullptr);

    bool Busy() const { return busy_; }
    ProgressPanel* Panel() const { return panel_; }
    // The lines shown so far (the tests read them).
    QString Text() const;
    // Called with each line added while the window works.
    std::function<void(std::string_view line)> OnLine;

    // ProgressWindow
    void Open(std::string_view title) override;
    void AddLine(std::string_view line) override;
    ProgressIndicator* Bar() override;
    void Close() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    ProgressPanel* panel_;
    bool busy_ = false;
};

}  // namespace kovra
