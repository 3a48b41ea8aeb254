/*
 * Computes XXH64 over input that arrives in pieces of whatever size. Update feeds complete 32-byte
 * stripes to four lanes and holds back the rest; Digest folds the lanes, the total length and the
 * held bytes into one value. Cutting the same bytes differently does not change the result.
 */
#include "protocol/content_checksum.h"

#include <cstring>

namespace kovra {

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

uint64_t RotateLeft(uint64_t value, int bits) {
    // bits must lie between 1 and 63, since a shift by 64 is undefined.
    return (value << bits) | (value >> (64 - bits));
}

// Little-endian loads; the machines this runs on are little-endian.
uint64_t Load64(const unsigned char* at) {
    uint64_t value;
    std::memcpy(&value, at, 8);
    return value;
}

uint32_t Load32(const unsigned char* at) {
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

uint64_t Round(uint64_t lane, uint64_t input) {
    lane += input * kPrime2;
    lane = RotateLeft(lane, 31);
    return lane * kPrime1;
}

uint64_t MergeRound(uint64_t hash, uint64_t lane) {
    hash ^= Round(0, lane);
    return hash * kPrime1 + kPrime4;
}

}  // namespace

void ContentChecksum::Update(const char* bytes, size_t count) {
    auto* in = reinterpret_cast<const unsigned char*>(bytes);
    total_ += count;
    // A held part stripe is completed first, to keep the bytes in order. After pieces of 40 and 30
    // bytes, the first leaves 8 held; the second gives 24 to finish that stripe and leaves 6.
    if (heldCount_ > 0) {
        const size_t take = count < 32 - heldCount_ ? count : 32 - heldCount_;
        std::memcpy(held_ + heldCount_, in, take);
        heldCount_ += take;
        in += take;
        count -= take;
        // The piece ran out before the stripe was full, so the lanes stay untouched.
        if (heldCount_ < 32) return;
        for (int i = 0; i < 4; ++i)
            lanes_[i] = Round(lanes_[i], Load64(held_ + 8 * i));
        heldCount_ = 0;
    }
    uint64_t v1 = lanes_[0], v2 = lanes_[1], v3 = lanes_[2], v4 = lanes_[3];
    while (count >= 32) {
        v1 = Round(v1, Load64(in));
        v2 = Round(v2, Load64(in + 8));
        v3 = Round(v3, Load64(in + 16));
        v4 = Round(v4, Load64(in + 24));
        in += 32;
        count -= 32;
    }
    lanes_[0] = v1;
    lanes_[1] = v2;
    lanes_[2] = v3;
    lanes_[3] = v4;
    if (count > 0) {
        std::memcpy(held_, in, count);
        heldCount_ = count;
    }
}

// Changes no state, so more bytes may be added afterwards and the digest taken again.
uint64_t ContentChecksum::Digest() const {
    uint64_t hash;
    // Below 32 bytes no stripe has reached the lanes, and lanes_[2] still holds its starting
    // value.
    if (total_ >= 32) {
        hash = RotateLeft(lanes_[0], 1) + RotateLeft(lanes_[1], 7) + RotateLeft(lanes_[2], 12) +
               RotateLeft(lanes_[3], 18);
        for (uint64_t lane : lanes_)
            hash = MergeRound(hash, lane);
    } else {
        hash = lanes_[2] + kPrime5;  // the seed, 0
    }
    hash += total_;
    const unsigned char* in = held_;
    size_t left = heldCount_;
    // Fewer than 32 bytes are held, taken in the largest steps first: 15 bytes go as 8, then 4,
    // then three single ones.
    while (left >= 8) {
        hash ^= Round(0, Load64(in));
        hash = RotateLeft(hash, 27) * kPrime1 + kPrime4;
        in += 8;
        left -= 8;
    }
    if (left >= 4) {
        hash ^= static_cast<uint64_t>(Load32(in)) * kPrime1;
        hash = RotateLeft(hash, 23) * kPrime2 + kPrime3;
        in += 4;
        left -= 4;
    }
    while (left > 0) {
        hash ^= *in * kPrime5;
        hash = RotateLeft(hash, 11) * kPrime1;
        ++in;
        --left;
    }
    // The shifts carry high bits into the low ones, which matters where only the low 32 bits are
    // kept.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

}  // namespace kovra
