/*
 * Tests the message packer from outside: what it packs must be readable by plain zstd calls, and
 * frames made by zstd directly must be readable by it. Helpers build repeatable text and random
 * messages, and the fixture moves them through the module's Plain and Packed blocks. Later tests
 * use PackTo and UnpackTo on outside buffers. Refusals are checked for two things, a false result
 * and an emptied output, so that an earlier message cannot pass for a new one.
 */
#include "protocol/zip_data_module.h"

#include <gtest/gtest.h>

#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_getFrameHeader
#include <zstd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kovra {
namespace {

// An empty string only resizes the block to zero; the copy is skipped, so nothing depends on what
// Data() gives for an empty block.
void Put(tBlocoDados& block, const std::string& bytes) {
    block.Resize(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(block.Data(), bytes.data(), bytes.size());
}

std::string Bytes(const tBlocoDados& block) {
    return std::string(block.Data(), static_cast<size_t>(block.Count()));
}

// The standard fixes the output of mt19937 for a given seed, so each message is the same on every
// run and platform and a failure can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Repeats one record until at least n bytes are there, then cuts to exactly n. The repetition is
// what makes these messages compress well.
std::string Text(size_t n) {
    std::string text;
    while (text.size() < n)
        text += "\"12\",\"USRCTB00042\",\"Mensagem de teste n\xBA 7\",";
    return text.substr(0, n);
}

// A frame made by another zstd writer, optionally without its content size.
std::string ForeignFrame(const std::string& plain, bool declareSize) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, declareSize ? 1 : 0);
    // Room for the worst case lets a single ZSTD_e_end call finish the frame; the check that
    // nothing is left over relies on it.
    std::string packed(ZSTD_compressBound(plain.size()), '\0');
    ZSTD_inBuffer in{plain.data(), plain.size(), 0};
    ZSTD_outBuffer out{packed.data(), packed.size(), 0};
    // The streaming call with an unknown size leaves the size out of the header.
    const size_t left = ZSTD_compressStream2(context, &out, &in, ZSTD_e_end);
    ZSTD_freeCCtx(context);
    EXPECT_EQ(left, 0u);
    packed.resize(out.pos);
    return packed;
}

class ZipModuleTest : public testing::Test {
  protected:
    // On success the message is in zip.Plain(), where the tests read it; on failure they expect
    // that block to be empty.
    bool Unpacks(const std::string& packed) {
        Put(zip.Packed(), packed);
        return zip.Unpack();
    }
    // Google Test builds a new fixture for each test, so an unpack limit set in one test does not
    // reach the next.
    TZipDataModule zip;
};

TEST_F(ZipModuleTest, PacksIntoOneSelfDelimitingFrameThatRoundTrips) {
    // Sizes run from one byte to 700000, which as stored blocks of 131072 bytes takes six. One
    // module packs them all in turn, so state left by one message would show in the next.
    const std::vector<std::string> messages = {"x",
                                               Text(310),
                                               RandomBytes(310, 1),
                                               Text(16384),
                                               RandomBytes(16385, 2),
                                               Text(300000),
                                               RandomBytes(700000, 3)};
    for (const std::string& message : messages) {
        Put(zip.Plain(), message);
        ASSERT_TRUE(zip.Pack()) << message.size();
        EXPECT_TRUE(zip.Succeeded());
        const std::string packed = Bytes(zip.Packed());
        // The frame must end exactly where the packed bytes end, since Unpack refuses anything
        // after it.
        EXPECT_EQ(ZSTD_findFrameCompressedSize(packed.data(), packed.size()), packed.size());
        EXPECT_EQ(ZSTD_getFrameContentSize(packed.data(), packed.size()), message.size());
        // Any zstd reader decodes it.
        std::string decoded(message.size(), '\0');
        EXPECT_EQ(ZSTD_decompress(decoded.data(), decoded.size(), packed.data(), packed.size()),
                  message.size());
        EXPECT_EQ(decoded, message);

        // Emptying Plain makes sure the message compared below was decoded from Packed and is not
        // the one put in above.
        zip.Plain().Resize(0);
        ASSERT_TRUE(zip.Unpack()) << message.size();
        EXPECT_EQ(Bytes(zip.Plain()), message);
    }
}

TEST_F(ZipModuleTest, NothingToPackOrUnpackFails) {
    Put(zip.Plain(), "");
    EXPECT_FALSE(zip.Pack());
    EXPECT_FALSE(zip.Succeeded());
    EXPECT_EQ(zip.Packed().Count(), 0);
    // The failed Pack left Packed empty, and that empty block is the input here.
    EXPECT_FALSE(zip.Unpack());
    EXPECT_EQ(zip.Plain().Count(), 0);
}

// The two frames take different ways through UnpackTo: a declared size is decoded in one call, an
// undeclared one by streaming into a growing buffer. Neither carries a checksum, as zstd leaves it
// off by default, so unpacking must not demand one.
TEST_F(ZipModuleTest, FramesFromOtherWritersUnpack) {
    const std::string message = Text(100000);
    EXPECT_TRUE(Unpacks(ForeignFrame(message, true)));
    EXPECT_EQ(Bytes(zip.Plain()), message);
    EXPECT_TRUE(Unpacks(ForeignFrame(message, false)));
    EXPECT_EQ(Bytes(zip.Plain()), message);
}

TEST_F(ZipModuleTest, DamagedOrForeignBytesFailAndLeaveNothing) {
    Put(zip.Plain(), Text(5000));
    ASSERT_TRUE(zip.Pack());
    const std::string good = Bytes(zip.Packed());
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x20;
    std::string badChecksum = good;
    // The frame ends with its checksum, so this leaves the content intact and damages only the
    // value it is compared with.
    badChecksum.back() ^= 1;
    // This is a complete frame whose length field, 2, matches the two bytes after it. It passes
    // the frame size check and is refused for its type.
    const char skippable[] = {0x50, 0x2A, 0x4D, 0x18, 2, 0, 0, 0, 'h', 'i'};
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage", "not a compressed message at all"},
        {"cut short", good.substr(0, good.size() - 5)},
        {"trailing byte", good + "x"},
        {"two frames", good + good},
        {"damaged block", flipped},
        {"damaged checksum", badChecksum},
        {"skippable frame", std::string(skippable, sizeof skippable)},
        {"header only", good.substr(0, 6)},
    };
    for (const auto& [name, packed] : cases) {
        // Old content makes the count check below meaningful: zero then shows that the failure
        // cleared the block.
        Put(zip.Plain(), "stale");
        EXPECT_FALSE(Unpacks(packed)) << name;
        EXPECT_FALSE(zip.Succeeded()) << name;
        EXPECT_EQ(zip.Plain().Count(), 0) << name;
    }
}

TEST_F(ZipModuleTest, UnpackRefusesMoreThanItsLimit) {
    zip.SetUnpackLimit(1000);
    // Both sides of the edge are tried, 1000 bytes accepted and 1001 refused. A declared size is
    // refused from the header before decoding; an undeclared one only once the output has filled
    // the limit and the frame is still not finished.
    for (bool declared : {true, false}) {
        EXPECT_TRUE(Unpacks(ForeignFrame(std::string(1000, 'a'), declared))) << declared;
        EXPECT_EQ(zip.Plain().Count(), 1000);
        EXPECT_FALSE(Unpacks(ForeignFrame(std::string(1001, 'a'), declared))) << declared;
        EXPECT_EQ(zip.Plain().Count(), 0);
    }
}

TEST_F(ZipModuleTest, ASmallFrameOfZeroesPastTheDefaultLimitIsRefused) {
    EXPECT_EQ(zip.UnpackLimit(), size_t{64} << 20);
    const std::string zeroes((size_t{64} << 20) + 1, '\0');
    for (bool declared : {true, false}) {
        const std::string bomb = ForeignFrame(zeroes, declared);
        // Under 10000 packed bytes stand for more than 64 MiB, so the packed size says nothing
        // about the room needed and the limit must apply to the output.
        ASSERT_LT(bomb.size(), 10000u);
        EXPECT_FALSE(Unpacks(bomb)) << declared;
        EXPECT_EQ(zip.Plain().Count(), 0);
    }
}

// Messages that do not compress travel as frames of stored blocks: barely
// larger than the message, still one checked frame that any zstd reader
// decodes; those that compress are compressed.
enum class Packing { Stored, Compressed, LeftToZstd };

struct StoredCase {
    const char* what;
    std::string message;
    Packing packing;
};

TEST_F(ZipModuleTest, IncompressibleMessagesAreStoredInOneCheckedFrame) {
    // 393221 bytes: three full blocks and a fourth of only 5 bytes, which tries the short last
    // block.
    const std::string random = RandomBytes(3 * 131072 + 5, 4);
    // In the mixed message of 500000 bytes the four samples start near 0, one third, two thirds
    // and the end. The third falls in the text between 200000 and 400000 and shrinks enough to
    // pull the total below the 97 percent mark, so the message is compressed.
    const std::vector<StoredCase> cases = {
        {"random at the sampling size", RandomBytes(TZipDataModule::kSampledFrom, 5),
         Packing::Stored},
        {"random one block", RandomBytes(131072, 6), Packing::Stored},
        {"random across blocks", random, Packing::Stored},
        {"random half a megabyte", RandomBytes(524288 + 30, 7), Packing::Stored},
        {"random under the sampling size", RandomBytes(TZipDataModule::kSampledFrom - 1, 8),
         Packing::LeftToZstd},
        {"text", Text(524288), Packing::Compressed},
        {"random with a text middle",
         random.substr(0, 200000) + Text(200000) + random.substr(0, 100000), Packing::Compressed},
    };
    for (const StoredCase& c : cases) {
        Put(zip.Plain(), c.message);
        ASSERT_TRUE(zip.Pack()) << c.what;
        const std::string packed = Bytes(zip.Packed());
        const size_t blocks = (c.message.size() + 131071) / 131072;
        // Magic number, header byte, content size, 3 bytes per block, the message and the
        // checksum. One full block of 131072 bytes gives 131088. The numbers are written out here
        // so that a changed constant in the module fails the test.
        const size_t storedSize = 4 + 1 + 4 + blocks * 3 + c.message.size() + 4;
        switch (c.packing) {
            case Packing::Stored:
                EXPECT_EQ(packed.size(), storedSize) << c.what;
                break;
            case Packing::Compressed:
                EXPECT_LT(packed.size(), c.message.size() * 97 / 100) << c.what;
                break;
            case Packing::LeftToZstd:
                // Below the sampling size zstd chooses the layout itself, so all that is checked
                // is that the size is not that of the module's own stored frame.
                EXPECT_NE(packed.size(), storedSize) << c.what;
                break;
        }
        ZSTD_frameHeader header{};
        ASSERT_EQ(ZSTD_getFrameHeader(&header, packed.data(), packed.size()), 0u) << c.what;
        EXPECT_EQ(header.checksumFlag, 1u) << c.what;
        EXPECT_EQ(header.frameContentSize, c.message.size()) << c.what;
        std::string decoded(c.message.size(), '\0');
        EXPECT_EQ(ZSTD_decompress(decoded.data(), decoded.size(), packed.data(), packed.size()),
                  c.message.size())
            << c.what;
        // Comparing inside EXPECT_TRUE keeps a failure from printing hundreds of kilobytes of
        // binary data.
        EXPECT_TRUE(decoded == c.message) << c.what;
        zip.Plain().Resize(0);
        ASSERT_TRUE(zip.Unpack()) << c.what;
        EXPECT_TRUE(Bytes(zip.Plain()) == c.message) << c.what;
    }
}

TEST_F(ZipModuleTest, AStoredFrameWithADamagedByteOrChecksumIsRefused) {
    Put(zip.Plain(), RandomBytes(200000, 9));
    ASSERT_TRUE(zip.Pack());
    const std::string good = Bytes(zip.Packed());
    // The middle byte is message content in a stored block, where a changed bit still leaves a
    // well-formed frame, so only the checksum can reveal it. The other two are the last and first
    // bytes of the checksum.
    for (size_t at : {good.size() / 2, good.size() - 1, good.size() - 4}) {
        std::string damaged = good;
        damaged[at] ^= 0x01;
        Put(zip.Plain(), "stale");
        EXPECT_FALSE(Unpacks(damaged)) << at;
        EXPECT_EQ(zip.Plain().Count(), 0) << at;
    }
}

// A message given in two parts packs as the parts joined, wherever they are
// cut: inside a stored block, at a block's edge, inside a sample.
TEST_F(ZipModuleTest, TwoPartsPackAsTheirJoin) {
    const std::string random = RandomBytes(400000, 11);
    const std::string text = Text(200000);
    for (const std::string* message : {&random, &text}) {
        // Cuts at 0 and at the full size leave one part empty, which PackTo handles without
        // joining.
        for (size_t cut : {size_t{0}, size_t{1}, size_t{60}, size_t{4000}, size_t{131072},
                           size_t{132000}, message->size() - 1, message->size()}) {
            const std::string_view whole = *message;
            std::string packed(TZipDataModule::PackBound(whole.size()), '\0');
            const size_t size = zip.PackTo(whole.substr(0, cut), whole.substr(cut), packed.data());
            ASSERT_GT(size, 0u) << cut;
            std::string decoded(whole.size(), '\0');
            EXPECT_EQ(ZSTD_decompress(decoded.data(), decoded.size(), packed.data(), size),
                      whole.size())
                << cut;
            EXPECT_TRUE(decoded == whole) << cut;
        }
    }
}

TEST_F(ZipModuleTest, PackToAndUnpackToWorkOnOutsideBuffers) {
    for (const std::string& message : {Text(70000), RandomBytes(300000, 10), std::string("x")}) {
        std::string packed(TZipDataModule::PackBound(message.size()), '\0');
        const size_t size = zip.PackTo(message, packed.data());
        ASSERT_GT(size, 0u);
        packed.resize(size);
        tBlocoDados out(1);
        // The message must start at offset 3 with 5 spare bytes after it; only the count and the
        // message are checked, as the spare bytes are left for the caller to fill.
        ASSERT_TRUE(zip.UnpackTo(packed, out, 3, 5));
        ASSERT_EQ(static_cast<size_t>(out.Count()), 3 + message.size() + 5);
        EXPECT_TRUE(std::string_view(out.Data() + 3, message.size()) == message);
        // Without its first byte the magic number no longer matches. The block still holds the
        // message from the call above, so the zero count shows it was cleared.
        EXPECT_FALSE(zip.UnpackTo(packed.substr(1), out, 3, 5));
        EXPECT_EQ(out.Count(), 0);
    }
    // A null destination is fine here because an empty message returns 0 before anything is
    // written.
    EXPECT_EQ(zip.PackTo({}, nullptr), 0u);
}

}  // namespace
}  // namespace kovra
