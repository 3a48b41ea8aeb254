// TZipDataModule: memory-to-memory compression of one message at a time. Pack compresses
// the plain buffer into the packed buffer and Unpack does the reverse; each output is a
// single, self-delimiting Zstandard frame (level 1, with a content checksum), which any
// zstd reader decodes.
//
// Thread rules: Pack and Unpack share the two buffers, so one operation at a time; the
// socket layer holds its codec lock around them.
#pragma once

#include <cstddef>
#include <cstdint>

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

    size_t UnpackLimit() const { return unpackLimit_; }
    void SetUnpackLimit(size_t limit) { unpackLimit_ = limit; }

  private:
    bool Compress();
    bool Decompress();
    bool DecompressStreaming();

    tBlocoDados plain_{1};
    tBlocoDados packed_{1};
    ZSTD_CCtx_s* compressor_ = nullptr;
    ZSTD_DCtx_s* decompressor_ = nullptr;
    size_t unpackLimit_ = kDefaultUnpackLimit;
    bool success_ = false;
};

}  // namespace kovra
