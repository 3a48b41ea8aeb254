// Extraction of a 100 MiB update package by the updater's ZIP reader, beside
// the system's unzip on the same file, into folders of the same file system.
// Prints the best of three runs of each and their ratio.
//   kovra_extraction_bench [folder]   (default: the temporary folder)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "updater/libzip_reader.h"
#include "updater/testing/package_maker.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Program-like content: stretches of random bytes and of repeated text.
std::string Content(size_t size, unsigned seed) {
    // The standard fixes this generator's sequence, so the same seed gives the same bytes on every
    // run and the package contents stay comparable.
    std::mt19937 random(seed);
    std::string bytes;
    bytes.reserve(size);
    const std::string text =
        "Kovra: mensagens e documentos do escritorio cont\xE1"
        "bil 0123456789 ";
    // Each turn adds up to 4,096 random bytes, which hardly compress, and up to 64 copies of the
    // text, which compress well. The size is tested between copies, so the last one can run past
    // it; the resize below cuts the surplus.
    while (bytes.size() < size) {
        for (int i = 0; i < 4096 && bytes.size() < size; ++i)
            bytes += static_cast<char>(random());
        for (int i = 0; i < 64 && bytes.size() < size; ++i)
            bytes += text;
    }
    bytes.resize(size);
    return bytes;
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Empties the folder before the clock starts, so that removing an earlier run's files is not
// timed, while opening, counting and selecting are. Any step that fails gives -1.
double ExtractWithReader(const fs::path& package, const fs::path& destination) {
    fs::remove_all(destination);
    fs::create_directories(destination);
    const auto start = Clock::now();
    kovra::updater::LibzipReader reader;
    int count = 0;
    if (reader.Open(package) != 0 || reader.CountMembers(count) != 0) return -1;
    // Selects the whole package by listing every member index, from 0 to count - 1.
    std::vector<int> all(count);
    for (int i = 0; i < count; ++i)
        all[i] = i;
    int selected = 0;
    if (reader.SelectMembers(all, selected) != 0) return -1;
    if (reader.ExtractSelected(destination, [](std::string_view, int, int) { return false; }) != 0)
        return -1;
    return Seconds(start);
}

// The -o option keeps unzip from asking about existing files and -qq from printing a line for
// each. The time includes starting the shell and the program.
double ExtractWithUnzip(const fs::path& package, const fs::path& destination) {
    fs::remove_all(destination);
    fs::create_directories(destination);
    const std::string command =
        "unzip -o -qq '" + package.string() + "' -d '" + destination.string() + "'";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    // The process number keeps concurrent runs apart, and lets the clean-up at the end remove a
    // folder that belongs to this run alone.
    const fs::path root = (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()) /
                          ("kovra-extraction-bench-" + std::to_string(getpid()));
    fs::create_directories(root);
    const fs::path package = root / "kovra_bench1.exe";
    std::vector<kovra::updater::testing::PackageMember> members;
    // The four programs make 60 + 20 + 12 + 8 = 100 MiB; the 200 small files add 800 KiB, so that
    // many-member overhead shows as well. Each member has a seed of its own.
    members.push_back({"Kovra", Content(60u << 20, 1), 0755});
    members.push_back({"Renovel", Content(20u << 20, 2), 0755});
    members.push_back({"kovra-cli", Content(12u << 20, 3), 0755});
    members.push_back({"KovraLauncher", Content(8u << 20, 4), 0755});
    for (int i = 0; i < 200; ++i)
        members.push_back({"recursos/r" + std::to_string(i) + ".png", Content(4096, 10 + i)});
    if (!kovra::updater::testing::WritePackage(package, members)) {
        std::fprintf(stderr, "could not write the package\n");
        return 1;
    }
    // Starts above any real time. A failed run returns -1, which the minimum then keeps through
    // the later runs, so one failure is enough to make the exit status 1.
    double reader = 1e9, unzip = 1e9;
    for (int run = 0; run < 3; ++run) {
        reader = std::min(reader, ExtractWithReader(package, root / "reader"));
        unzip = std::min(unzip, ExtractWithUnzip(package, root / "unzip"));
    }
    size_t unpacked = 0;
    for (const auto& member : members)
        unpacked += member.Content.size();
    std::printf("package: %.1f MiB on disk, %.1f MiB unpacked, %zu members\n",
                static_cast<double>(fs::file_size(package)) / (1 << 20),
                static_cast<double>(unpacked) / (1 << 20), members.size());
    std::printf("updater reader (libzip, staging + move): %.3f s\n", reader);
    std::printf("unzip -o:                                %.3f s\n", unzip);
    std::printf("ratio: %.2fx\n", reader / unzip);
    fs::remove_all(root);
    return reader < 0 || unzip < 0 ? 1 : 0;
}
