/*
 * Feeds 64-bit progress to a bar that takes int values, scaling down when the maximum is too
 * large.
 */
#include "uikit/qt_progress.h"

#include <algorithm>
#include <limits>

namespace kovra {

namespace {

constexpr int64_t kBarLimit = std::numeric_limits<int>::max() / 2;

}  // namespace

int QtProgressIndicator::Scaled(int64_t value) const {
    if (maximum_ <= kBarLimit) return static_cast<int>(std::clamp<int64_t>(value, 0, maximum_));
    // For a maximum of 4000000000, position 1000000000 is a share of 0.25 and gives 268435455 of
    // 1073741823.
    const double share = static_cast<double>(std::clamp<int64_t>(value, 0, maximum_)) /
                         static_cast<double>(maximum_);
    return static_cast<int>(share * static_cast<double>(kBarLimit));
}

void QtProgressIndicator::SetMaximum(int64_t maximum) {
    maximum_ = std::max<int64_t>(maximum, 0);
    if (bar_) bar_->setRange(0, Scaled(maximum_));
}

void QtProgressIndicator::SetPosition(int64_t position) {
    position_ = position;
    if (bar_) bar_->setValue(Scaled(position_));
}

}  // namespace kovra
