#pragma once

// Test progress indicator: keeps the maximum and position as reported and a
// log of every call ("max 10", "pos 0", "step 3", "reset"), so tests can
// assert both where a bar ends and how it got there.

#include <string>
#include <vector>

#include "foundation/progress_indicator.h"

namespace kovra {

class ProgressRecorder : public ProgressIndicator {
  public:
    void SetMaximum(int64_t maximum) override;
    void SetPosition(int64_t position) override;
    void Step(int64_t by = 1) override;
    void Reset() override;

    int64_t Maximum() const { return maximum_; }
    int64_t Position() const { return position_; }
    int StepCount() const { return steps_; }
    const std::vector<std::string>& Log() const { return log_; }

  private:
    int64_t maximum_ = 0;
    int64_t position_ = 0;
    int steps_ = 0;
    std::vector<std::string> log_;
};

}  // namespace kovra
