#pragma once
// Raw TCP throughput over loopback on this machine: one thread writes a number
// of bytes in pieces, another reads them. The yardstick for file transfers.

#include <cstddef>

namespace kovra::bench {

// Megabytes (2^20 bytes) per second.
double MeasureLoopbackThroughput(std::size_t totalBytes, std::size_t pieceBytes);

}  // namespace kovra::bench
