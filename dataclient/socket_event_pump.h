#pragma once
// An event pump for programs without a UI toolkit: each turn runs the data
// client's connection I/O that is ready, without waiting. Install it as the
// current pump (ScopedEventPump) so that any wait of the process also keeps
// the connection alive.

#include "dataclient/tcd.h"
#include "foundation/event_pump.h"

namespace kovra {

class SocketEventPump : public EventPump {
  public:
    explicit SocketEventPump(TCD& client) : client_(client) {}
    void ProcessPendingEvents() override { client_.Connection().PollIo(); }

  private:
    TCD& client_;
};

}  // namespace kovra
