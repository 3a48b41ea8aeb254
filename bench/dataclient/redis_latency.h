#pragma once
// The round trip of a private redis-server (loopback, no persistence) as
// redis-benchmark reports it for one client: requests per second and the
// latency percentiles of its CSV output.

#include <optional>

namespace kovra::bench {

struct RedisFigures {
    double RequestsPerSecond = 0;
    double P50Ms = 0;
    double P99Ms = 0;
};

// Nothing when redis-server or redis-benchmark is not installed.
std::optional<RedisFigures> MeasureRedisPingInline(int requests);

}  // namespace kovra::bench
