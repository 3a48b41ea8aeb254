// Figures for the wire layer: packing and unpacking one message (310-byte envelopes and
// 512 KiB file pieces, random, text and mixed contents), taking 1,000 back-to-back
// 300-byte frames out of one read, and the TLS cost of a 512 KiB piece in memory
// (encrypting it, and encrypting and decrypting it, under TLS 1.2 and 1.3; a plain copy
// of the piece for scale).
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>

#include "protocol/byte_connection.h"
#include "protocol/frame_markers.h"
#include "protocol/prot_com_socket.h"
#include "protocol/tests/tls_session_pair.h"
#include "protocol/tls_session.h"
#include "protocol/zip_data_module.h"

namespace kovra {
namespace {

// The values travel as benchmark arguments and are cast back in Pack and Unpack, so their order
// must agree with the label given in Sizes.
enum Content { kRandom, kText, kMixed };
constexpr size_t kEnvelope = 310;
constexpr size_t kPiece = 512 << 10;

// Advances the caller's generator by one draw per byte, so successive calls with the same
// generator give different bytes while a fixed seed repeats the whole sequence.
std::string RandomBytes(size_t n, std::mt19937& random) {
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

std::string Text(size_t n, std::mt19937& random) {
    static const char* words[] = {"\"USRCTB00042\",",      "\"Mensagem\",", "\"KovraConversaID_",
                                  "\"45306.5\",",          "\"Empresa ",    "Ltda\",",
                                  "\"Folha de pagamento ", "\"Guia ",       "\"0001\","};
    std::string text;
    // The last word may overshoot n, and the final substr cuts it to the exact size.
    while (text.size() < n)
        text += words[random() % std::size(words)];
    return text.substr(0, n);
}

// Alternating 4 KiB stretches of text and random bytes (attachments with pictures).
std::string Message(Content content, size_t n) {
    // The seed depends on size and content alone, so Pack and Unpack work on identical messages.
    // For 310 bytes the three contents get seeds 930, 931 and 932.
    std::mt19937 random(static_cast<unsigned>(n) * 3 + content);
    if (content == kRandom) return RandomBytes(n, random);
    if (content == kText) return Text(n, random);
    std::string mixed;
    // Starts with text, so a 310-byte mixed message is cut from the first stretch and holds text
    // only. A 512 KiB one has 128 stretches, half of them random.
    for (bool text = true; mixed.size() < n; text = !text) {
        mixed += text ? Text(4096, random) : RandomBytes(4096, random);
    }
    return mixed.substr(0, n);
}

// The block is resized first because memcpy writes straight into its storage.
void Put(tBlocoDados& block, const std::string& bytes) {
    block.Resize(static_cast<int32_t>(bytes.size()));
    std::memcpy(block.Data(), bytes.data(), bytes.size());
}

void Pack(benchmark::State& state) {
    const std::string message = Message(static_cast<Content>(state.range(0)), state.range(1));
    TZipDataModule zip;
    for (auto _ : state) {
        // The copy into the plain block happens inside the timed loop, so the Pack figure includes
        // it.
        Put(zip.Plain(), message);
        if (!zip.Pack()) state.SkipWithError("pack failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message.size()));
    // Packed size over plain size, read from the last iteration: 0.25 would mean the message
    // shrank to a quarter.
    state.counters["ratio"] = static_cast<double>(zip.Packed().Count()) / message.size();
}

void Unpack(benchmark::State& state) {
    const std::string message = Message(static_cast<Content>(state.range(0)), state.range(1));
    TZipDataModule zip;
    Put(zip.Plain(), message);
    zip.Pack();
    // Kept as a separate copy so that each iteration can put the same packed bytes back before
    // unpacking. That copy is part of the measured time.
    const std::string packed(zip.Packed().Data(), zip.Packed().Count());
    for (auto _ : state) {
        Put(zip.Packed(), packed);
        if (!zip.Unpack()) state.SkipWithError("unpack failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message.size()));
}

// Registers six runs per benchmark, three contents for each of two sizes. The argument order must
// stay content then size, since the benchmarks read them as range(0) and range(1).
void Sizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"content(0=random,1=text,2=mixed)", "bytes"});
    for (int64_t size : {int64_t{kEnvelope}, int64_t{kPiece}}) {
        for (int64_t content : {kRandom, kText, kMixed})
            bench->Args({content, size});
    }
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Pack)->Apply(Sizes);
BENCHMARK(Unpack)->Apply(Sizes);

// A connection served from memory. Read hands out what is left up to count and returns 0 at the
// end; setting at back to 0 replays the same bytes. Send discards its data and reports it all as
// sent.
class OneRead : public ByteConnection {
  public:
    bool IsOpen() const override { return true; }
    std::size_t PendingBytes() override { return bytes.size() - at; }
    long Read(void* destination, std::size_t count) override {
        const std::size_t n = std::min(count, bytes.size() - at);
        std::memcpy(destination, bytes.data() + at, n);
        at += n;
        return static_cast<long>(n);
    }
    long Send(const void*, std::size_t count) override { return static_cast<long>(count); }
    std::string bytes;
    std::size_t at = 0;
};

// A frame of exactly `size` bytes on the wire, around an incompressible message.
std::string FrameOf(size_t size, tSDProtComSocket& socket, unsigned seed) {
    std::mt19937 random(seed);
    tBlocoDados plain(1);
    tBlocoDados frame(1);
    // The packed length isn't known beforehand, so this tries the longest message that could fit
    // and drops one byte at a time until the frame has exactly the wanted size. Each try draws
    // fresh random bytes. If no length fits, the result is an empty string. The size must not be
    // below kFrameMarkersSize, because the subtraction is unsigned.
    for (size_t message = size - kFrameMarkersSize; message > 0; --message) {
        LayOutPlainFrame(RandomBytes(message, random), plain);
        socket.PackFrame(plain, frame);
        if (static_cast<size_t>(frame.Count()) == size) return {frame.Data(), size};
    }
    return {};
}

void TakeThousandFrames(benchmark::State& state) {
    tSDProtComSocket socket;
    OneRead connection;
    // Each frame has its own seed, and together they make 300,000 bytes when every one is found.
    for (unsigned i = 0; i < 1000; ++i)
        connection.bytes += FrameOf(300, socket, i);
    tBlocoDados out(1);
    for (auto _ : state) {
        // Rewinding and reading are kept off the clock, so only taking the frames apart is
        // measured. The inner loop drains the socket, which lets the next iteration start from the
        // same state.
        state.PauseTiming();
        connection.at = 0;
        socket.ReadPending(connection);
        state.ResumeTiming();
        int taken = 0;
        while (socket.TakeFrame(out))
            ++taken;
        // Also catches a frame that FrameOf could not build, since it would add nothing to the
        // stream.
        if (taken != 1000) state.SkipWithError("frames lost");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * connection.bytes.size()));
    state.counters["frames"] = 1000;
}
BENCHMARK(TakeThousandFrames)->Unit(benchmark::kMicrosecond);

void CopyPiece(benchmark::State& state) {
    std::mt19937 random(7);
    const std::string piece = RandomBytes(kPiece, random);
    std::string copy(kPiece, '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), piece.data(), kPiece);
        // Keeps the compiler from dropping a copy whose result is never read.
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPiece));
}
BENCHMARK(CopyPiece)->Unit(benchmark::kMicrosecond);

// Arg: the TLS version (TLS1_2_VERSION or TLS1_3_VERSION); Arg 1: whether the
// client decrypts too.
void TlsPiece(benchmark::State& state) {
    // One session pair serves all iterations, and its handshake is done before timing starts.
    testing_support::TlsSessionPair pair(static_cast<int>(state.range(0)));
    if (!pair.Handshake()) state.SkipWithError("no handshake");
    const bool decrypt = state.range(1) != 0;
    std::mt19937 random(7);
    const std::string piece = RandomBytes(kPiece, random);
    std::string back(kPiece, '\0');
    std::string wire;
    for (auto _ : state) {
        if (!pair.server.Encrypt(piece.data(), piece.size())) state.SkipWithError("encrypt");
        if (!decrypt) {
            // Encrypted output is removed on every iteration, here or by Pump below, so it doesn't
            // pile up in the server session.
            pair.server.TakeOutgoing(wire);
            continue;
        }
        testing_support::TlsSessionPair::Pump(pair.server, pair.client);
        TlsSession::Step step = TlsSession::Step::Done;
        // The whole piece has to come back from a single Decrypt call; a shorter result counts as
        // an error.
        if (pair.client.Decrypt(back.data(), back.size(), step) != kPiece) {
            state.SkipWithError("decrypt");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPiece));
}
// Four runs: each of the two versions with and without decryption.
BENCHMARK(TlsPiece)
    ->ArgNames({"version", "decrypt"})
    ->ArgsProduct({{TLS1_2_VERSION, TLS1_3_VERSION}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kovra

BENCHMARK_MAIN();
