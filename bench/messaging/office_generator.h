#pragma once
// Fills an empty office with conversations the way workstations make them:
// each conversation record in its section table, its message table linked to
// it, every message inserted there with the writer's reading (and, for half
// of them, the reader's), as posting does; and the round trip the benchmarks
// measure it against.

#include <cstdint>

namespace kovra {

class TCD;

struct OfficeShape {
    int32_t Conversations = 1000;
    int32_t MessagesEach = 20;
    // The user who loads the sections in the benchmark.
    int32_t Reader = 1;
};

struct GeneratedOffice {
    int32_t Conversations = 0;
    int32_t Messages = 0;
    int64_t Requests = 0;
};

// Spreads the conversations over the three sections (half, three tenths and
// one fifth). Throws std::runtime_error when the server refuses a record.
GeneratedOffice GenerateOffice(TCD& client, const OfficeShape& shape);

// The mean time in seconds of a request that does nothing (a lock table's
// information), over times requests after a warm-up.
double NoOpRoundTrip(TCD& client, int times);

}  // namespace kovra
