#pragma once
// Stand-ins for the foundation's progress and event-pump ports until they land.

#include <cstdint>

namespace kovra {

class ProgressIndicator {
  public:
    virtual ~ProgressIndicator() = default;
    virtual void Reset() = 0;
    virtual void SetMaximum(int32_t maximum) = 0;
    virtual void SetPosition(int32_t position) = 0;
    virtual void StepBy(int32_t by) = 0;
};

class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual void ProcessEvents() = 0;
};

}  // namespace kovra
