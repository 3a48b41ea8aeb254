/*
 * Each call updates the kept numbers and appends one log line; the position is not held to the
 * maximum.
 */
#include "foundation/testing/progress_recorder.h"

namespace kovra {

void ProgressRecorder::SetMaximum(int64_t maximum) {
    maximum_ = maximum;
    log_.push_back("max " + std::to_string(maximum));
}

void ProgressRecorder::SetPosition(int64_t position) {
    position_ = position;
    log_.push_back("pos " + std::to_string(position));
}

void ProgressRecorder::Step(int64_t by) {
    position_ += by;
    ++steps_;
    log_.push_back("step " + std::to_string(by));
}

// The maximum, step count and earlier log lines stay.
void ProgressRecorder::Reset() {
    position_ = 0;
    log_.push_back("reset");
}

}  // namespace kovra
