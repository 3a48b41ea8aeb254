/*
 * Keeps the process-wide pump in an atomic pointer and falls back to a do-nothing pump while that
 * pointer is null, so callers need no null check.
 */
#include "foundation/event_pump.h"

#include <atomic>

namespace kovra {

namespace {

class IdleEventPump : public EventPump {
  public:
    void ProcessPendingEvents() override {}
};

IdleEventPump& Idle() {
    static IdleEventPump pump;
    return pump;
}

std::atomic<EventPump*> current{nullptr};

}  // namespace

void SetEventPump(EventPump* pump) {
    current.store(pump);
}

EventPump& CurrentEventPump() {
    EventPump* pump = current.load();
    return pump ? *pump : Idle();
}

// Nested scopes must end in reverse order, because each destructor puts back the pointer it
// replaced.
ScopedEventPump::ScopedEventPump(EventPump& pump) : previous_(current.exchange(&pump)) {}

ScopedEventPump::~ScopedEventPump() {
    current.store(previous_);
}

void ProcessPendingEvents() {
    CurrentEventPump().ProcessPendingEvents();
}

}  // namespace kovra
