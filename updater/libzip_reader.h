#pragma once

// The ZIP port over libzip. See zip_port.h for the rules every reader keeps.

#include <memory>

#include "updater/zip_port.h"

namespace kovra::updater {

class LibzipReader : public ZipReader {
  public:
    explicit LibzipReader(ZipLimits limits = {});
    ~LibzipReader() override;
    LibzipReader(const LibzipReader&) = delete;
    LibzipReader& operator=(const LibzipReader&) = delete;

    int Open(const std::filesystem::path& archive) override;
    int CountMembers(int& count) override;
    int MemberPath(int index, std::string& path) override;
    int SelectMembers(const std::vector<int>& indexes, int& count) override;
    int ExtractSelected(const std::filesystem::path& destination,
                        const ZipProgress& progress) override;

  private:
    struct Member {
        std::string Path;  // safe relative path; a trailing "/" for folders
        uint64_t Size = 0;
        uint32_t Mode = 0;  // Unix permission bits when the package has them
    };

    void Close();
    int CheckMember(int index, Member& member);
    int ExtractInto(const std::filesystem::path& staging, const ZipProgress& progress);
    int ExtractOne(int index, const Member& member, const std::filesystem::path& staging, int done,
                   int total, const ZipProgress& progress);

    ZipLimits limits_;
    void* archive_ = nullptr;  // zip_t*
    std::vector<int> selected_;
};

}  // namespace kovra::updater
