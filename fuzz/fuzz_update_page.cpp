// The maker's page and the package's member paths come from the web: the
// page's tags are read without going past the page, and a member path that
// is accepted never leaves the destination folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "updater/member_paths.h"
#include "updater/page_reading.h"
#include "website/update_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto package = kovra::updater::ReadPackageOnPage(bytes, "kovra", "KOVRAATUALIZACAO");
    if (!package.Name.empty() && package.Name.size() > 16) __builtin_trap();
    if (package.Date.size() > 18 || package.Sha256.size() > 64) __builtin_trap();
    const auto date = kovra::PublishedDate(bytes, "KOVRAATUALIZACAO");
    if (date && date->size() > 10) __builtin_trap();

    const auto path = kovra::updater::SafeMemberPath(bytes);
    if (path) {
        if (path->empty() || path->front() == '/') __builtin_trap();
        if (path->find(':') != std::string::npos || path->find('\\') != std::string::npos)
            __builtin_trap();
        std::string_view rest = *path;
        while (!rest.empty()) {
            const size_t slash = rest.find('/');
            const std::string_view component = rest.substr(0, slash);
            if (component == ".." || component == ".") __builtin_trap();
            if (component.empty() && slash != std::string_view::npos) __builtin_trap();
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
    }
    return 0;
}
