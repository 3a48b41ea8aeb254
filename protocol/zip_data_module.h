// TZipDataModule: memory-to-memory compression of one message at a time. Pack compresses
// the plain buffer into the packed buffer and Unpack does the reverse; each output is a
// single, self-delimiting Zstandard frame (level 1, with a content checksum), which any
// zstd reader decodes. A large message whose samples do not compress travels as the same
// kind of frame made of stored (raw) blocks, laid out here without running the
// compressor over bytes it cannot shrink.
//
// Thread rules: Pack and Unpack share the two buffers, so one operation at a time; the
// socket layer holds its codec lock around them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/data_block.h"

struct ZSTD_CCtx_s;
struct ZSTD_DCtx_s;

namespace kovra {

class TZipDataModule {
  public:
    // Unpack refuses any frame whose plain form would exceed this (decompression bombs).
    static constexpr size_t kDefaultUnpackLimit = size_t{64} << 20;
    static constexpr int32_t kInitialCapacity = 16384;
    static constexpr int kCompressionLevel = 1;

    TZipDataModule();
    ~TZipDataModule();
    TZipDataModule(const TZipDataModule&) = delete;
    TZipDataModule& operator=(const TZipDataModule&) = delete;

    tBlocoDados& Plain() { return plain_; }
    tBlocoDados& Packed() { return packed_; }

    bool Pack();
    bool Unpack();
    bool Succeeded() const { return success_; }

    // Room a packed frame of plainSize bytes may need.
    static size_t PackBound(size_t plainSize);
    // Packs plain straight into out, which has room for PackBound(plain.size()) bytes;
    // answers the frame's size, 0 when it could not be packed (or plain is empty).
    size_t PackTo(std::string_view plain, char* out);
    // The same for a message given in two parts, packed as if they were one;
    // stored frames are laid out from the parts without joining them first.
    size_t PackTo(std::string_view first, std::string_view second, char* out);
    // Unpacks one frame straight into out, which ends up holding `before` bytes of
    // unspecified content, the plain message, then `after` such bytes (room for the
    // caller's own framing). False, out then empty, when the frame does not unpack. The
    // packed bytes must not lie in out.
    bool UnpackTo(std::string_view packed, tBlocoDados& out, size_t before, size_t after);
    // Messages from this size on are sampled for whether they compress at all.
    static constexpr size_t kSampledFrom = size_t{64} << 10;

    size_t UnpackLimit() const { return unpackLimit_; }
    // The largest window (as a power of two) a frame may need to be unpacked.
    void SetWindowLogMax(int windowLog);
    // Gives back what the buffers grew past `keep` bytes (between messages).
    void ReleaseLargeBuffers(size_t keep);
    void SetUnpackLimit(size_t limit) { unpackLimit_ = limit; }

  private:
    bool LooksIncompressible(std::string_view first, std::string_view second);
    bool DecompressStreaming(std::string_view packed, tBlocoDados& out, size_t before,
                             size_t after);

    tBlocoDados plain_{1};
    tBlocoDados packed_{1};
    ZSTD_CCtx_s* compressor_ = nullptr;
    ZSTD_CCtx_s* sampler_ = nullptr;  // sized for samples, so neither context re-sizes
    ZSTD_DCtx_s* decompressor_ = nullptr;
    size_t unpackLimit_ = kDefaultUnpackLimit;
    bool success_ = false;
    char sampleRoom_[8192];
    char sampleJoin_[4096];  // a sample that straddles the two parts
    std::string joined_;     // two parts joined for the compressor
};

}  // namespace kovra
