#pragma once

// The ZIP port: listing an update package and extracting chosen members into
// a folder, with progress and cancel. The real reader is libzip
// (libzip_reader.h); tests use real archives they make.
//
// Every operation answers a result code of unzip_results.h (0: success).
// Member paths are UTF-8 with "/" separators. A package that could steer
// files out of the destination is refused as a structure error: members with
// an absolute path, a drive letter or a ".." component, links, and members or
// packages whose declared sizes pass the limits. Extraction writes into a
// staging folder beside the destination and moves the files into place only
// after every selected member was extracted, so a failed or cancelled
// extraction leaves the destination as it was.
//
// Thread rules: one reader per thread; progress is reported on that thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::updater {

struct ZipLimits {
    uint64_t MaxMemberBytes = uint64_t{1} << 30;  // 1 GiB
    uint64_t MaxTotalBytes = uint64_t{4} << 30;   // 4 GiB
    uint64_t MaxMembers = 65535;
};

// Called while extracting: the member being written (UTF-8 path), the share
// of the members done and the share of this member done, in percent.
// Answers true to cancel.
using ZipProgress = std::function<bool(std::string_view item, int majorPercent, int minorPercent)>;

class ZipReader {
  public:
    virtual ~ZipReader() = default;

    virtual int Open(const std::filesystem::path& archive) = 0;
    virtual int CountMembers(int& count) = 0;
    // The stored path of member index (from 0); unsafe members are refused.
    virtual int MemberPath(int index, std::string& path) = 0;
    // Chooses the members to extract; answers how many were chosen.
    virtual int SelectMembers(const std::vector<int>& indexes, int& count) = 0;
    // Extracts the chosen members into destination, which must exist,
    // replacing files of the same names.
    virtual int ExtractSelected(const std::filesystem::path& destination,
                                const ZipProgress& progress) = 0;
};

}  // namespace kovra::updater
