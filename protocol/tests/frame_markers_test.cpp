#include "protocol/frame_markers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kovra {
namespace {

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Near misses share the marker's first and last characters (what the wide comparison
// looks at) but differ inside, or hold the marker cut short.
TEST(FindMarker, FindsTheFirstWholeMarkerWhereverItLies) {
    const std::string marker(kFrameEndMarker);
    std::string nearMiss = marker;
    nearMiss[marker.size() / 2] ^= 1;
    const std::string cut = marker.substr(0, marker.size() - 1);
    for (const size_t size : {size_t{0}, size_t{5}, size_t{16}, size_t{31}, size_t{32}, size_t{33},
                              size_t{47}, size_t{100}}) {
        for (size_t at = 0; at <= size; ++at) {
            for (const std::string& inserted : {marker, nearMiss, cut}) {
                std::string bytes = RandomBytes(size, static_cast<unsigned>(size * 131 + at));
                bytes.insert(at, inserted);
                const std::string_view view(bytes);
                SCOPED_TRACE(testing::Message() << "size " << size << ", at " << at);
                EXPECT_EQ(FindMarker(view, marker), view.find(marker));
                EXPECT_EQ(FindMarker(view.substr(at), marker), view.substr(at).find(marker));
            }
        }
    }
}

TEST(FindMarker, AnswersTheFirstOfSeveralAndHandlesShortInput) {
    const std::string marker(kFrameStartMarker);
    const std::string twice = RandomBytes(40, 1) + marker + "x" + marker + RandomBytes(3, 2);
    EXPECT_EQ(FindMarker(twice, marker), 40u);
    // Overlapping candidates: "$$INICIO..." finds the marker one position on.
    EXPECT_EQ(FindMarker("$" + marker, marker), 1u);
    EXPECT_EQ(FindMarker(marker.substr(1), marker), std::string_view::npos);
    EXPECT_EQ(FindMarker("", marker), std::string_view::npos);
    EXPECT_EQ(FindMarker(marker, marker), 0u);
}

// Random data is where the wide comparison matters; it must agree with a plain search
// over a large buffer holding markers at awkward offsets.
TEST(FindMarker, AgreesWithAPlainSearchOverLargeRandomData) {
    const std::string marker(kFrameEndMarker);
    std::string bytes = RandomBytes(1 << 20, 9);
    for (const size_t at : {size_t{4093}, size_t{65535}, size_t{(1 << 20) - marker.size()}})
        bytes.replace(at, marker.size(), marker);
    const std::string_view view(bytes);
    for (size_t from = 0; from < view.size();) {
        const size_t expected = view.find(marker, from);
        ASSERT_EQ(FindMarker(view.substr(from), marker),
                  expected == std::string_view::npos ? expected : expected - from);
        if (expected == std::string_view::npos) break;
        from = expected + 1;
    }
}

}  // namespace
}  // namespace kovra
