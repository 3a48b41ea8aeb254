#pragma once
// The progress indicator port on a QProgressBar: positions past the bar's
// int range are scaled down.
//
// Thread rules: the UI thread.

#include <QPointer>
#include <QProgressBar>

#include "foundation/progress_indicator.h"

namespace kovra {

class QtProgressIndicator : public ProgressIndicator {
  public:
    explicit QtProgressIndicator(QProgressBar* bar) : bar_(bar) {}
    void SetMaximum(int64_t maximum) override;
    void SetPosition(int64_t position) override;
    void Step(int64_t by = 1) override { SetPosition(position_ + by); }
    void Reset() override { SetPosition(0); }

  private:
    int Scaled(int64_t value) const;

    QPointer<QProgressBar> bar_;
    int64_t maximum_ = 100;
    int64_t position_ = 0;
};

}  // namespace kovra
