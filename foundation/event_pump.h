#pragma once

// The event pump: "let the user interface process pending events" while the
// program waits (for a reply of the data server, during a long load). The
// data client's pump runs its socket I/O; the windows' pump adds Qt's event
// processing. ProcessPendingEvents must return promptly and may be called
// again from within a handler it runs.
//
// The current pump is process-wide, set once at start (or by a test), and
// used on the user-interface thread. Until one is set it does nothing.

#include <functional>

namespace kovra {

class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual void ProcessPendingEvents() = 0;
};

// A pump made of a function, for plugging parts together.
class CallbackEventPump : public EventPump {
  public:
    explicit CallbackEventPump(std::function<void()> callback) : callback_(std::move(callback)) {}
    void ProcessPendingEvents() override {
        if (callback_) callback_();
    }

  private:
    std::function<void()> callback_;
};

// nullptr restores the idle default. The pump must outlive its use.
void SetEventPump(EventPump* pump);
EventPump& CurrentEventPump();

class ScopedEventPump {
  public:
    explicit ScopedEventPump(EventPump& pump);
    ~ScopedEventPump();
    ScopedEventPump(const ScopedEventPump&) = delete;
    ScopedEventPump& operator=(const ScopedEventPump&) = delete;

  private:
    EventPump* previous_;
};

// CurrentEventPump().ProcessPendingEvents().
void ProcessPendingEvents();

}  // namespace kovra
