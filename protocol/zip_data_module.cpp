#include "protocol/zip_data_module.h"

#include <algorithm>

#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_getFrameHeader, to refuse skippable frames
#include <zstd.h>

namespace kovra {

namespace {

constexpr size_t kMaxBlockBytes = static_cast<size_t>(tBlocoDados::kMaxStorageBytes);

// Sizes a byte block; answers false when the block could not take that many bytes.
bool SizeBlock(tBlocoDados& block, size_t bytes) {
    if (bytes > kMaxBlockBytes) return false;
    block.Resize(static_cast<int32_t>(bytes));
    return static_cast<size_t>(block.Count()) == bytes;
}

void StartEmpty(tBlocoDados& block) {
    block.SetCapacity(TZipDataModule::kInitialCapacity);
    block.SetCount(0);
}

}  // namespace

TZipDataModule::TZipDataModule()
    : compressor_(ZSTD_createCCtx()), decompressor_(ZSTD_createDCtx()) {
    if (compressor_ != nullptr) {
        ZSTD_CCtx_setParameter(compressor_, ZSTD_c_compressionLevel, kCompressionLevel);
        ZSTD_CCtx_setParameter(compressor_, ZSTD_c_checksumFlag, 1);
        ZSTD_CCtx_setParameter(compressor_, ZSTD_c_contentSizeFlag, 1);
    }
}

TZipDataModule::~TZipDataModule() {
    ZSTD_freeCCtx(compressor_);
    ZSTD_freeDCtx(decompressor_);
}

bool TZipDataModule::Pack() {
    success_ = false;
    StartEmpty(packed_);
    if (plain_.Count() == 0 || compressor_ == nullptr) return false;
    success_ = Compress();
    if (!success_) packed_.SetCount(0);
    return success_;
}

bool TZipDataModule::Compress() {
    const size_t plainSize = static_cast<size_t>(plain_.Count());
    const size_t bound = ZSTD_compressBound(plainSize);
    if (!SizeBlock(packed_, bound)) return false;
    const size_t written =
        ZSTD_compress2(compressor_, packed_.Data(), bound, plain_.Data(), plainSize);
    if (ZSTD_isError(written)) return false;
    packed_.SetCount(static_cast<int32_t>(written));
    return true;
}

bool TZipDataModule::Unpack() {
    success_ = false;
    StartEmpty(plain_);
    if (packed_.Count() == 0 || decompressor_ == nullptr) return false;
    success_ = Decompress();
    if (!success_) plain_.SetCount(0);
    return success_;
}

// Exactly one zstd frame, filling the packed buffer to its last byte, is accepted.
bool TZipDataModule::Decompress() {
    const char* source = packed_.Data();
    const size_t sourceSize = static_cast<size_t>(packed_.Count());
    const size_t frameSize = ZSTD_findFrameCompressedSize(source, sourceSize);
    if (ZSTD_isError(frameSize) || frameSize != sourceSize) return false;
    ZSTD_frameHeader header{};
    if (ZSTD_getFrameHeader(&header, source, sourceSize) != 0) return false;
    if (header.frameType != ZSTD_frame) return false;

    const size_t limit = std::min(unpackLimit_, kMaxBlockBytes);
    const unsigned long long contentSize = ZSTD_getFrameContentSize(source, sourceSize);
    if (contentSize == ZSTD_CONTENTSIZE_ERROR) return false;
    if (contentSize == ZSTD_CONTENTSIZE_UNKNOWN) return DecompressStreaming();
    if (contentSize > limit || !SizeBlock(plain_, static_cast<size_t>(contentSize))) return false;
    const size_t produced =
        ZSTD_decompressDCtx(decompressor_, plain_.Data(), plain_.Count(), source, sourceSize);
    return !ZSTD_isError(produced) && produced == contentSize;
}

// A frame that does not declare its size grows the plain buffer up to the limit.
bool TZipDataModule::DecompressStreaming() {
    const size_t limit = std::min(unpackLimit_, kMaxBlockBytes);
    ZSTD_DCtx_reset(decompressor_, ZSTD_reset_session_only);
    ZSTD_inBuffer in{packed_.Data(), static_cast<size_t>(packed_.Count()), 0};
    size_t written = 0;
    size_t room = std::min(limit, static_cast<size_t>(kInitialCapacity));
    for (;;) {
        if (!SizeBlock(plain_, room)) return false;
        ZSTD_outBuffer out{plain_.Data(), room, written};
        const size_t left = ZSTD_decompressStream(decompressor_, &out, &in);
        written = out.pos;
        if (ZSTD_isError(left)) return false;
        if (left == 0) break;
        if (out.pos < out.size) {
            if (in.pos == in.size) return false;  // the frame is cut short
            continue;
        }
        if (room == limit) return false;
        room = std::min(limit, room * 2);
    }
    plain_.SetCount(static_cast<int32_t>(written));
    return in.pos == in.size;
}

}  // namespace kovra
