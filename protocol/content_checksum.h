// The 64-bit content checksum of the frame format (XXH64, seed 0), computed in
// pieces, for frames this program lays out itself; the low 32 bits close a frame.
//
// Thread rules: none; one state per computation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovra {

class ContentChecksum {
  public:
    void Update(const char* bytes, size_t count);
    uint64_t Digest() const;

  private:
    uint64_t lanes_[4] = {0x9E3779B185EBCA87ULL + 0xC2B2AE3D27D4EB4FULL, 0xC2B2AE3D27D4EB4FULL, 0,
                          0 - 0x9E3779B185EBCA87ULL};
    uint64_t total_ = 0;
    unsigned char held_[32] = {};  // a stripe not yet complete
    size_t heldCount_ = 0;
};

}  // namespace kovra
