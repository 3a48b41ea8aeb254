#include "protocol/zip_data_module.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kovra {
namespace {

void Put(tBlocoDados& block, const std::string& bytes) {
    block.Resize(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(block.Data(), bytes.data(), bytes.size());
}

std::string Bytes(const tBlocoDados& block) {
    return std::string(block.Data(), static_cast<size_t>(block.Count()));
}

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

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
    bool Unpacks(const std::string& packed) {
        Put(zip.Packed(), packed);
        return zip.Unpack();
    }
    TZipDataModule zip;
};

TEST_F(ZipModuleTest, PacksIntoOneSelfDelimitingFrameThatRoundTrips) {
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
        EXPECT_EQ(ZSTD_findFrameCompressedSize(packed.data(), packed.size()), packed.size());
        EXPECT_EQ(ZSTD_getFrameContentSize(packed.data(), packed.size()), message.size());
        // Any zstd reader decodes it.
        std::string decoded(message.size(), '\0');
        EXPECT_EQ(ZSTD_decompress(decoded.data(), decoded.size(), packed.data(), packed.size()),
                  message.size());
        EXPECT_EQ(decoded, message);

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
    EXPECT_FALSE(zip.Unpack());
    EXPECT_EQ(zip.Plain().Count(), 0);
}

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
    badChecksum.back() ^= 1;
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
        Put(zip.Plain(), "stale");
        EXPECT_FALSE(Unpacks(packed)) << name;
        EXPECT_FALSE(zip.Succeeded()) << name;
        EXPECT_EQ(zip.Plain().Count(), 0) << name;
    }
}

TEST_F(ZipModuleTest, UnpackRefusesMoreThanItsLimit) {
    zip.SetUnpackLimit(1000);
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
        ASSERT_LT(bomb.size(), 10000u);
        EXPECT_FALSE(Unpacks(bomb)) << declared;
        EXPECT_EQ(zip.Plain().Count(), 0);
    }
}

}  // namespace
}  // namespace kovra
