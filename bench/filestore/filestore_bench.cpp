// kovra-bench-filestore: how fast a large document travels through the file
// store. Starts a real kovra-dataserver on loopback in a temporary office,
// posts a 64 MiB document for a company (upload), downloads it back, and
// measures in the same program what the loopback itself carries, so the
// figures can be read against the machine.
//
// usage: kovra-bench-filestore [MiB] [rounds]
#include <asio.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "dataclient/tcd.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "foundation/date_time.h"
#include "tests/filestore/data_server_office.h"

namespace {

using Clock = std::chrono::steady_clock;
using kovra::testing_support::DataServerOffice;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double MegabytesPerSecond(std::size_t bytes, double seconds) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0) / seconds;
}

std::string Document(std::size_t size) {
    // Not compressible: the frames are compressed, and a document of zeros
    // would measure the compressor instead of the transfer.
    std::string bytes(size, '\0');
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = static_cast<char>(state);
    }
    return bytes;
}

// One TCP connection on 127.0.0.1 carrying `bytes` in pieces of the size the
// data client uses, one thread writing and this one reading.
double LoopbackSeconds(std::size_t bytes, std::size_t piece) {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    const auto port = acceptor.local_endpoint().port();
    std::thread writer([&, port] {
        asio::io_context writerIo;
        asio::ip::tcp::socket socket(writerIo);
        socket.connect({asio::ip::make_address("127.0.0.1"), port});
        const std::string block(piece, 'k');
        for (std::size_t sent = 0; sent < bytes; sent += piece)
            asio::write(socket, asio::buffer(block.data(), std::min(piece, bytes - sent)));
    });
    asio::ip::tcp::socket reader = acceptor.accept();
    std::vector<char> buffer(piece);
    const auto start = Clock::now();
    std::size_t received = 0;
    asio::error_code error;
    while (received < bytes && !error)
        received += reader.read_some(asio::buffer(buffer), error);
    const double seconds = Seconds(start);
    writer.join();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::size_t size = mebibytes << 20;

    DataServerOffice office(false);
    kovra::TCD client;
    if (!office.Connect(client)) {
        std::fprintf(stderr, "could not connect to the data server\n");
        return 1;
    }
    kovra::tBlocoRegQdArquivosDiversosStore store(&client);
    store.SetCompany(1);
    if (!store.OpenChecked(false)) return 1;

    kovra::tRegQdArquivosDiversosStore record;
    record.ArquivoId = 1;
    record.RefAno = 2025;
    record.RefMes = 5;
    record.DataPostagem = kovra::NowDateTime();
    record.Extensao = ".bin";
    record.Key = kovra::RecordKey(record, true);
    const std::string document = Document(size);

    std::printf("document: %zu MiB, %d rounds, pieces of %d bytes\n", mebibytes, rounds,
                kovra::TCD::kFilePieceSize);
    double bestUp = 1e30, bestDown = 1e30, bestRaw = 1e30;
    for (int round = 0; round < rounds; ++round) {
        std::string error;
        auto start = Clock::now();
        if (!store.Upload(record, &document, error)) {
            std::fprintf(stderr, "upload failed: %s\n", error.c_str());
            return 1;
        }
        bestUp = std::min(bestUp, Seconds(start));

        std::string back;
        start = Clock::now();
        if (!store.Download(record, &back, error) || back != document) {
            std::fprintf(stderr, "download failed: %s\n", error.c_str());
            return 1;
        }
        bestDown = std::min(bestDown, Seconds(start));
        bestRaw = std::min(bestRaw, LoopbackSeconds(size, kovra::TCD::kFilePieceSize));
    }
    std::printf("upload   (Upload, library)   : %8.1f MB/s  (%.3f s)\n",
                MegabytesPerSecond(size, bestUp), bestUp);
    std::printf("download (Download, library) : %8.1f MB/s  (%.3f s)\n",
                MegabytesPerSecond(size, bestDown), bestDown);
    std::printf("raw loopback TCP             : %8.1f MB/s  (%.3f s)\n",
                MegabytesPerSecond(size, bestRaw), bestRaw);
    std::printf("library / raw: upload %.1f%%, download %.1f%%\n", 100.0 * bestRaw / bestUp,
                100.0 * bestRaw / bestDown);

    // The floor under every piece: one small request and its reply.
    constexpr int kSmallRequests = 200;
    const auto start = Clock::now();
    for (int i = 0; i < kSmallRequests; ++i)
        client.ServerFileExists(store.ServerFileName(record, true));
    std::printf("small request round trip     : %8.3f ms\n",
                Seconds(start) * 1000.0 / kSmallRequests);
    return 0;
}
