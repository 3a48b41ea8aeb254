/*
 * Produces strictly rising change stamps, stepping on from the previous one when the clock lags.
 */
#include "dataserver/store/stamp_clock.h"

#include "foundation/date_time.h"

namespace kovra::server {

double NextStamp(double previous) {
    // One day counts as 1.0 and has 86,400,000 milliseconds.
    constexpr double kMillisecond = 1.0 / 86400000.0;
    double now = NowDateTime();
    return now > previous ? now : previous + kMillisecond;
}

}  // namespace kovra::server
