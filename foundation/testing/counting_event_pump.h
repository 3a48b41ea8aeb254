#pragma once

// Test event pump: counts its calls and runs an optional action on each, so a
// test can make something happen "while the program waits".

#include <functional>

#include "foundation/event_pump.h"

namespace kovra {

class CountingEventPump : public EventPump {
  public:
    CountingEventPump() = default;
    explicit CountingEventPump(std::function<void(int call)> action) : action_(std::move(action)) {}

    void ProcessPendingEvents() override {
        ++calls_;
        if (action_) action_(calls_);
    }
    int Calls() const { return calls_; }

  private:
    std::function<void(int)> action_;
    int calls_ = 0;
};

}  // namespace kovra
