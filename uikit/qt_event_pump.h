#pragma once

// The windows' event pump: what "let the user interface process pending
// events" means while the program waits for the data server. Qt's events run
// with the user's input held back (timers, painting, socket notifications
// and posted events go on; keys and clicks wait for the end of the wait, so
// a wait cannot be re-entered from the keyboard or the mouse), then the data
// client's connection I/O that is ready, without waiting.
//
// Thread rules: the UI thread.

#include "foundation/event_pump.h"

namespace kovra {

class TCD;

class QtEventPump : public EventPump {
  public:
    // Without a client only Qt's events run.
    explicit QtEventPump(TCD* client = nullptr) : client_(client) {}
    void ProcessPendingEvents() override;

  private:
    TCD* client_;
};

}  // namespace kovra
