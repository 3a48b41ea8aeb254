// Change stamps: date-times (day counts since 30 December 1899, local time)
// that move forward on every change, even when two changes fall in the same
// millisecond, so that a client comparing stamps always sees a change.
#pragma once

namespace kovra::server {

// The current date-time, or one millisecond past `previous` when the clock
// has not moved beyond it.
double NextStamp(double previous);

}  // namespace kovra::server
