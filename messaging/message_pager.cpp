#include "messaging/message_pager.h"

#include <algorithm>

namespace kovra {

int32_t MessagePager::Last() const {
    if (count_ == 0) return -1;
    return std::min(first_ + kPageSize - 1, count_ - 1);
}

int32_t MessagePager::LastFirst() const {
    return std::max(0, count_ - kPageSize);
}

MessagePager::Move MessagePager::Laid(bool relayout, int32_t scrollTo, bool alignTop) {
    if (relayout) {
        renderedFirst_ = first_;
        renderedLast_ = Last();
    }
    return Move{relayout, count_ == 0 ? -1 : scrollTo, alignTop};
}

MessagePager::Move MessagePager::FirstPage(bool changed) {
    const bool relayout = changed || first_ > 0;
    first_ = 0;
    return Laid(relayout, 0, false);
}

MessagePager::Move MessagePager::LastPage(bool changed, int32_t count) {
    count_ = std::max(0, count);
    const int32_t old = first_;
    first_ = LastFirst();
    return Laid(changed || first_ != old || renderedLast_ != Last(), Last(), false);
}

MessagePager::Move MessagePager::Previous(bool changed) {
    const int32_t old = first_;
    first_ = std::max(0, first_ - kStep);
    const bool relayout = changed || first_ != old;
    return Laid(relayout, relayout ? std::max(first_, old - 1) : -1, true);
}

MessagePager::Move MessagePager::Next(bool changed) {
    const int32_t oldLast = Last();
    if (oldLast >= count_ - 1) return Move{};
    const int32_t old = first_;
    first_ = std::min(first_ + kStep, count_ - 1);
    const bool relayout = changed || first_ != old;
    return Laid(relayout, relayout ? std::min(oldLast + 1, Last()) : -1, false);
}

MessagePager::Move MessagePager::GoTo(int32_t index) {
    if (index < 0 || index >= count_) return Move{};
    if (OnPage(index)) return Move{false, index, false};
    first_ = index;
    return Laid(true, index, false);
}

MessagePager::Update MessagePager::Refresh(int32_t count, bool changed, bool followEnd) {
    const int32_t oldCount = count_;
    const bool pageHeldTheEnd = renderedLast_ >= oldCount - 1;
    count_ = std::max(0, count);
    if (!changed) return Update::kNone;
    if (followEnd) {
        const int32_t old = first_;
        first_ = LastFirst();
        if (first_ - old >= kStep || old - first_ >= kStep) {
            renderedFirst_ = first_;
            renderedLast_ = Last();
            return Update::kRelayout;
        }
    } else if (count_ > oldCount && pageHeldTheEnd) {
        first_ = LastFirst();
    }
    // In place: the frame keeps its top and adds what the page gained.
    renderedLast_ = std::max(renderedLast_, Last());
    renderedFirst_ = std::min(renderedFirst_, first_);
    return Update::kInPlace;
}

}  // namespace kovra
