/*
 * Packs a message into a single checksummed zstd frame and unpacks such frames under a size limit.
 * PackTo samples larger messages first: those that hardly shrink are written as stored blocks by
 * hand, the rest go to zstd. UnpackTo checks the frame's extent and type before decoding, in one
 * call when the size is declared and by streaming when it is not. Pack and Unpack wrap these two
 * around the module's own blocks and record the outcome in success_. The contexts and buffers are
 * reused between calls, so one module serves one call at a time.
 */
#include "protocol/zip_data_module.h"

#include <algorithm>
#include <cstring>

#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_getFrameHeader, to refuse skippable frames
#include <zstd.h>

#include "protocol/content_checksum.h"

namespace kovra {

namespace {

constexpr size_t kMaxBlockBytes = static_cast<size_t>(tBlocoDados::kMaxStorageBytes);

// Sizes a byte block whose bytes are all about to be written; answers false when the
// block could not take that many bytes.
bool SizeBlock(tBlocoDados& block, size_t bytes) {
    // Tested before the cast, which could otherwise wrap to a wrong or negative count.
    if (bytes > kMaxBlockBytes) return false;
    block.ResizeUninitialized(static_cast<int32_t>(bytes));
    return static_cast<size_t>(block.Count()) == bytes;
}

// Drops the content and brings the capacity back to its starting size, so one large message does
// not keep its memory through the next.
void StartEmpty(tBlocoDados& block) {
    block.SetCountUninitialized(0);
    block.SetCapacity(TZipDataModule::kInitialCapacity);
}

// A frame of stored blocks: magic number, a header with a single segment, a 4-byte
// content size and a content checksum, blocks of at most 128 KiB, the checksum's low
// 32 bits.
constexpr size_t kStoredBlockMax = size_t{128} << 10;
constexpr size_t kStoredHeaderSize = 4 + 1 + 4;
constexpr size_t kBlockHeaderSize = 3;
constexpr size_t kChecksumSize = 4;

// 131073 bytes need two blocks: 9 + 2 * 3 + 131073 + 4 = 131092. Even an empty message counts one
// block, because a frame must have a last one.
size_t StoredFrameSize(size_t plainSize) {
    const size_t blocks = std::max<size_t>(1, (plainSize + kStoredBlockMax - 1) / kStoredBlockMax);
    return kStoredHeaderSize + blocks * kBlockHeaderSize + plainSize + kChecksumSize;
}

// Writes the low byte first whatever the host's byte order: 0x1234 in two bytes becomes 34 12.
void PutLittleEndian(char* at, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        at[i] = static_cast<char>(value >> (8 * i));
}

// Copies count bytes from position `at` of the two parts joined.
void CopyJoined(std::string_view first, std::string_view second, size_t at, size_t count,
                char* out) {
    // With a first part of 10 bytes, position 8 and count 5, two bytes come from the first part
    // and three from the start of the second. The caller keeps position plus count within the
    // joined length.
    if (at < first.size()) {
        const size_t fromFirst = std::min(count, first.size() - at);
        std::memcpy(out, first.data() + at, fromFirst);
        out += fromFirst;
        count -= fromFirst;
        at = first.size();
    }
    if (count > 0) std::memcpy(out, second.data() + (at - first.size()), count);
}

// Needs StoredFrameSize(total) bytes at out and a total that fits the 4-byte size field. It
// returns the bytes written.
size_t WriteStoredFrame(std::string_view first, std::string_view second, char* out) {
    const size_t total = first.size() + second.size();
    char* at = out;
    PutLittleEndian(at, ZSTD_MAGICNUMBER, 4);
    // Content size in 4 bytes (10), single segment (1), unused, reserved, checksum (1),
    // no dictionary.
    at[4] = static_cast<char>(0xA4);
    PutLittleEndian(at + 5, total, 4);
    at += kStoredHeaderSize;
    ContentChecksum checksum;
    size_t done = 0;
    do {
        // 200000 bytes make a block of 131072 and a last one of 68928. The second header is 68928
        // * 8 + 1 = 551425, stored as 01 6A 08.
        const size_t size = std::min(kStoredBlockMax, total - done);
        const bool last = done + size == total;
        // Block size, block type 0 (stored), last block flag.
        PutLittleEndian(at, (static_cast<uint64_t>(size) << 3) | (last ? 1 : 0), 3);
        at += kBlockHeaderSize;
        CopyJoined(first, second, done, size, at);
        // The checksum covers the message only, not the block headers, and is fed block by block
        // in message order.
        checksum.Update(at, size);  // still in the cache
        at += size;
        done += size;
    } while (done < total);
    PutLittleEndian(at, checksum.Digest() & 0xFFFFFFFFu, 4);
    at += kChecksumSize;
    return static_cast<size_t>(at - out);
}

}  // namespace

TZipDataModule::TZipDataModule()
    : compressor_(ZSTD_createCCtx()),
      sampler_(ZSTD_createCCtx()),
      decompressor_(ZSTD_createDCtx()) {
    // Creating a context can fail. Without a compressor PackTo returns 0, without a decompressor
    // unpacking fails, and without a sampler messages simply go unsampled.
    if (compressor_ != nullptr) {
        // These settings stay on the context from one ZSTD_compress2 call to the next. The sampler
        // has its own context because ZSTD_compressCCtx resets such settings, which would lose the
        // checksum.
        ZSTD_CCtx_setParameter(compressor_, ZSTD_c_compressionLevel, kCompressionLevel);
        ZSTD_CCtx_setParameter(compressor_, ZSTD_c_checksumFlag, 1);
        ZSTD_CCtx_setParameter(compressor_, ZSTD_c_contentSizeFlag, 1);
    }
}

TZipDataModule::~TZipDataModule() {
    ZSTD_freeCCtx(compressor_);
    ZSTD_freeCCtx(sampler_);
    ZSTD_freeDCtx(decompressor_);
}

// Limits the window, as a power of two, that a streamed frame may ask memory for: 20 allows 1 MiB.
// Frames decoded in one call need no window buffer and are not affected.
void TZipDataModule::SetWindowLogMax(int windowLog) {
    if (decompressor_ != nullptr) {
        ZSTD_DCtx_setParameter(decompressor_, ZSTD_d_windowLogMax, windowLog);
    }
}

// A block whose capacity is above keep loses its content too, so results must be read or copied
// first.
void TZipDataModule::ReleaseLargeBuffers(size_t keep) {
    for (tBlocoDados* block : {&plain_, &packed_}) {
        if (static_cast<size_t>(block->Capacity()) > keep) StartEmpty(*block);
    }
    if (joined_.capacity() > keep) std::string().swap(joined_);
}

// The caller cannot know which layout PackTo will choose, so the bound covers the larger of the
// two.
size_t TZipDataModule::PackBound(size_t plainSize) {
    return std::max(ZSTD_compressBound(plainSize), StoredFrameSize(plainSize));
}

bool TZipDataModule::Pack() {
    success_ = false;
    const std::string_view plain(plain_.Data(), static_cast<size_t>(plain_.Count()));
    StartEmpty(packed_);
    if (plain.empty() || !SizeBlock(packed_, PackBound(plain.size()))) {
        packed_.SetCountUninitialized(0);
        return false;
    }
    const size_t written = PackTo(plain, packed_.Data());
    // Cuts the block from its worst-case size to the bytes really written, or to none when packing
    // failed.
    packed_.SetCountUninitialized(static_cast<int32_t>(written));
    success_ = written > 0;
    return success_;
}

// A few spread samples that level-1 compression cannot shrink by even 3% stand for the
// whole message: random bytes, media, archives, encrypted files.
bool TZipDataModule::LooksIncompressible(std::string_view first, std::string_view second) {
    constexpr size_t kSampleSize = sizeof sampleJoin_;
    constexpr size_t kSamples = 4;
    const size_t total = first.size() + second.size();
    size_t packed = 0;
    for (size_t i = 0; i < kSamples; ++i) {
        // Spreads the samples evenly, the first at the start and the last ending within two bytes
        // of the end. The subtraction is unsigned, so total must be at least kSampleSize.
        const size_t at = (total - kSampleSize) / (kSamples - 1) * i;
        const char* sample = nullptr;
        if (at + kSampleSize <= first.size()) {
            sample = first.data() + at;
        } else if (at >= first.size()) {
            sample = second.data() + (at - first.size());
        } else {
            // Only a sample lying across the cut between the parts is copied; the others are read
            // in place.
            CopyJoined(first, second, at, kSampleSize, sampleJoin_);
            sample = sampleJoin_;
        }
        const size_t size = ZSTD_compressCCtx(sampler_, sampleRoom_, sizeof sampleRoom_, sample,
                                              kSampleSize, kCompressionLevel);
        // A failed sample proves nothing, so the message takes the ordinary way through zstd.
        if (ZSTD_isError(size)) return false;
        packed += size;
    }
    // The sizes are summed, so one good sample can decide: three that do not shrink and one that
    // halves give 87.5 percent, and the message is compressed.
    return packed * 100 >= kSamples * kSampleSize * 97;
}

size_t TZipDataModule::PackTo(std::string_view plain, char* out) {
    return PackTo(plain, {}, out);
}

// out must have PackBound(total) bytes, since its size is not passed and cannot be checked. The
// result is 0 for an empty or too large message or a zstd error.
size_t TZipDataModule::PackTo(std::string_view first, std::string_view second, char* out) {
    const size_t total = first.size() + second.size();
    if (total == 0 || compressor_ == nullptr || total > kMaxBlockBytes) return 0;
    if (total >= kSampledFrom && sampler_ != nullptr && LooksIncompressible(first, second)) {
        return WriteStoredFrame(first, second, out);
    }
    std::string_view plain = first;
    if (!second.empty()) {
        if (first.empty()) {
            plain = second;
        } else {
            // ZSTD_compress2 wants its input in one piece, so two non-empty parts are copied
            // together. The stored path above reads them separately and avoids this copy.
            joined_.assign(first);
            joined_.append(second);
            plain = joined_;
        }
    }
    const size_t written =
        ZSTD_compress2(compressor_, out, ZSTD_compressBound(total), plain.data(), plain.size());
    return ZSTD_isError(written) ? 0 : written;
}

bool TZipDataModule::Unpack() {
    success_ = false;
    // The packed bytes move aside so that the plain block can be sized freely.
    const std::string_view packed(packed_.Data(), static_cast<size_t>(packed_.Count()));
    StartEmpty(plain_);
    if (packed.empty() || decompressor_ == nullptr) return false;
    success_ = UnpackTo(packed, plain_, 0, 0);
    return success_;
}

// Exactly one zstd frame, filling the packed bytes to their last byte, is accepted.
bool TZipDataModule::UnpackTo(std::string_view packed, tBlocoDados& out, size_t before,
                              size_t after) {
    // Emptied first so that every early return leaves no old message. For the same reason packed
    // must not point into out, which is resized and overwritten below.
    out.SetCountUninitialized(0);
    if (packed.empty() || decompressor_ == nullptr) return false;
    const char* source = packed.data();
    const size_t sourceSize = packed.size();
    const size_t frameSize = ZSTD_findFrameCompressedSize(source, sourceSize);
    // Refuses trailing bytes and a second frame, which a decoder might otherwise skip or append.
    if (ZSTD_isError(frameSize) || frameSize != sourceSize) return false;
    ZSTD_frameHeader header{};
    if (ZSTD_getFrameHeader(&header, source, sourceSize) != 0) return false;
    if (header.frameType != ZSTD_frame) return false;

    // before and after together must not exceed kMaxBlockBytes, or the unsigned subtraction wraps.
    const size_t limit = std::min(unpackLimit_, kMaxBlockBytes - before - after);
    const unsigned long long contentSize = ZSTD_getFrameContentSize(source, sourceSize);
    if (contentSize == ZSTD_CONTENTSIZE_ERROR) return false;
    if (contentSize == ZSTD_CONTENTSIZE_UNKNOWN) {
        return DecompressStreaming(packed, out, before, after);
    }
    // The declared size is held against the limit before any memory is taken for it. Testing it
    // first also keeps the sum in SizeBlock's argument small enough not to overflow.
    if (contentSize > limit || !SizeBlock(out, before + static_cast<size_t>(contentSize) + after)) {
        out.SetCountUninitialized(0);
        return false;
    }
    const size_t produced = ZSTD_decompressDCtx(
        decompressor_, out.Data() + before, static_cast<size_t>(contentSize), source, sourceSize);
    if (ZSTD_isError(produced) || produced != contentSize) {
        out.SetCountUninitialized(0);
        return false;
    }
    return true;
}

// A frame that does not declare its size grows the plain buffer up to the limit.
bool TZipDataModule::DecompressStreaming(std::string_view packed, tBlocoDados& out, size_t before,
                                         size_t after) {
    const size_t limit = std::min(unpackLimit_, kMaxBlockBytes - before - after);
    // Clears what an earlier unfinished frame left behind but keeps the window limit.
    ZSTD_DCtx_reset(decompressor_, ZSTD_reset_session_only);
    ZSTD_inBuffer in{packed.data(), packed.size(), 0};
    size_t written = 0;
    size_t room = std::min(limit, static_cast<size_t>(kInitialCapacity));
    bool ok = false;
    for (;;) {
        // Growing keeps the bytes already written.
        if (!SizeBlock(out, before + room + after)) break;
        // Rebuilt on each pass because growing may move the block; starting at written continues
        // where the last pass stopped.
        ZSTD_outBuffer plain{out.Data() + before, room, written};
        const size_t left = ZSTD_decompressStream(decompressor_, &plain, &in);
        written = plain.pos;
        if (ZSTD_isError(left)) break;
        // Zero means the frame is fully decoded and flushed, its checksum included if it has one.
        if (left == 0) {
            ok = in.pos == in.size;
            break;
        }
        if (plain.pos < plain.size) {
            if (in.pos == in.size) break;  // the frame is cut short
            continue;
        }
        // The output is full at the limit and the frame has not ended, so it is refused.
        if (room == limit) break;
        // Doubling keeps the number of resizes low: under a limit of 1000, a room of 300 would
        // grow to 600 and then 1000.
        room = std::min(limit, room * 2);
    }
    if (!ok) {
        out.SetCountUninitialized(0);
        return false;
    }
    // Drops the unused room, so the after bytes follow the message directly.
    out.SetCountUninitialized(static_cast<int32_t>(before + written + after));
    return true;
}

}  // namespace kovra
