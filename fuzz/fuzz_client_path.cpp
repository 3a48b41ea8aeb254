// Client paths reach the data server's file system only through
// MapClientPath. Any bytes must map without a fault, and a path that is not
// refused must lie under the storage root and never climb out of it.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "dataserver/store/path_mapper.h"

namespace {

// A small office folder, removed when the fuzzer exits.
struct FuzzRoot {
    std::filesystem::path path;
    FuzzRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kovra-fuzz-XXXXXX");
        path = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(path / "Kovra" / "Mensagens");
    }
    ~FuzzRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& Root() {
    static const FuzzRoot root;
    return root.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    auto mapped = kovra::server::MapClientPath(Root(), path);
    if (!mapped.Ok()) {
        if (!mapped.Path.empty()) __builtin_trap();
        return 0;
    }
    auto relative = mapped.Path.lexically_relative(Root());
    if (relative.empty()) __builtin_trap();
    for (const auto& part : relative) {
        auto name = part.string();
        if (name == ".." || name == "." || name.empty()) __builtin_trap();
        if (name.find('\0') != std::string::npos || name.find('/') != std::string::npos) {
            __builtin_trap();
        }
    }
    if (mapped.Path.string().rfind(Root().string() + "/", 0) != 0) __builtin_trap();
    return 0;
}
