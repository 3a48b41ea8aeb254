#pragma once
// The progress panel of the section windows and of the progress window: a
// read-only text area without line wrapping that receives one line per step
// (each after an empty line, starting with two blanks) and a bar that the
// core's long operations drive.

#include <QWidget>
#include <cstdint>
#include <string_view>

#include "foundation/progress_indicator.h"

class QPlainTextEdit;
class QProgressBar;

namespace kovra {

class ProgressPanel : public QWidget, public ProgressIndicator {
    Q_OBJECT

  public:
    explicit ProgressPanel(QWidget* parent = nullptr);

    void AddLine(std::string_view line);
    void ClearLines();
    QString Text() const;
    QProgressBar* Bar() const { return bar_; }

    // ProgressIndicator: 64-bit positions are scaled into the bar's range.
    void SetMaximum(int64_t maximum) override;
    void SetPosition(int64_t position) override;
    void Step(int64_t by = 1) override;
    void Reset() override;

  private:
    void ShowPosition();

    QPlainTextEdit* text_;
    QProgressBar* bar_;
    int64_t maximum_ = 0;
    int64_t position_ = 0;
};

}  // namespace kovra
