/*
 * Opens tables ahead of use on a background thread, the most recently written first. The
 * candidates are listed without the store lock; Run then takes the lock for one file at a time, so
 * requests can get in between. It ends when the list is done, a stop is requested or the registry
 * has no idle room left. Registry, lock and waiting counter are held by reference and must outlive
 * the warmer.
 */
#include "dataserver/store/table_warmer.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <system_error>
#include <utility>

#include "dataserver/store/office_layout.h"

namespace kovra::server {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogSuffix = "-wal";

bool IsPlainFile(const fs::path& file) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a regular file is refused; a missing file
    // also gives false.
    return fs::symlink_status(file, ec).type() == fs::file_type::regular;
}

fs::file_time_type LastWrite(const fs::path& file) {
    std::error_code ec;
    const auto time = fs::last_write_time(file, ec);
    // A file whose time cannot be read sorts as the oldest.
    return ec ? fs::file_time_type::min() : time;
}

}  // namespace

std::vector<fs::path> TableFilesByRecentWrite(const fs::path& root) {
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    const fs::path serverFolder = ServerFolder(root);
    std::error_code ec;
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
        const fs::directory_entry& entry = *walk;
        if (entry.path() == serverFolder) {
            walk.disable_recursion_pending();
            continue;
        }
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(kLogSuffix) || !entry.is_regular_file(ec) || entry.is_symlink(ec)) {
            continue;
        }
        fs::path table = entry.path();
        // Tables are found through their log files: "T1.db-wal" leads to "T1.db", and a table with
        // no log beside it is not listed.
        table.replace_filename(name.substr(0, name.size() - kLogSuffix.size()));
        if (!IsPlainFile(table)) continue;
        // The later time counts, since with a write-ahead log a commit can reach the log well
        // before the table file.
        found.emplace_back(std::max(LastWrite(table), LastWrite(entry.path())), std::move(table));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<fs::path> files;
    files.reserve(found.size());
    for (auto& [time, file] : found)
        files.push_back(std::move(file));
    return files;
}

TableWarmer::TableWarmer(BlockRegistry& registry, std::mutex& storeLock,
                         const std::atomic<int>& waiting)
    : registry_(registry), storeLock_(storeLock), waiting_(waiting) {}

TableWarmer::~TableWarmer() {
    // A stop is noticed only between files or while waiting, so this may block until a running
    // OpenAhead returns.
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

void TableWarmer::Start() {
    thread_ = std::jthread([this](const std::stop_token& stop) {
        Run(stop);
        finished_.store(true);
    });
}

void TableWarmer::Run(const std::stop_token& stop) {
    for (const fs::path& file : TableFilesByRecentWrite(registry_.Root())) {
        StepAsideForRequests(stop);
        if (stop.stop_requested()) return;
        // Held over both the room check and the opening, so the room cannot be used up in between
        // by another holder of the lock.
        std::lock_guard guard(storeLock_);
        if (!registry_.IdleRoom()) return;
        if (registry_.OpenAhead(file)) opened_.fetch_add(1);
    }
}

void TableWarmer::StepAsideForRequests(const std::stop_token& stop) const {
    while (waiting_.load() > 0 && !stop.stop_requested())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace kovra::server
