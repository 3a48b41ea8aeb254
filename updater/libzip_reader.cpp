#include "updater/libzip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "updater/member_paths.h"
#include "updater/unzip_results.h"

namespace kovra::updater {

namespace {

constexpr size_t kChunkBytes = 256 * 1024;

zip_t* Archive(void* archive) {
    return static_cast<zip_t*>(archive);
}

// libzip's error, as the result codes of the package reader.
int ResultOfZipError(int zipError) {
    switch (zipError) {
        case ZIP_ER_OK:
            return kUnzipOk;
        case ZIP_ER_NOENT:
        case ZIP_ER_OPEN:
            return kUnzipFileNotFound;
        case ZIP_ER_MEMORY:
            return kUnzipOutOfMemory;
        case ZIP_ER_READ:
        case ZIP_ER_EOF:
            return kUnzipUnexpectedEnd;
        case ZIP_ER_CRC:
            return kUnzipCrcError;
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return kUnzipEncrypted;
        case ZIP_ER_COMPNOTSUPP:
            return kUnzipUnknownMethod;
        case ZIP_ER_INVAL:
            return kUnzipIndexOutOfRange;
        default:
            return kUnzipStructureError;
    }
}

int ResultOfWriteError(int error) {
    return error == ENOSPC || error == EDQUOT ? kUnzipDiskFull : kUnzipCreateOutputError;
}

bool IsLinkOrDevice(zip_t* archive, zip_uint64_t index, uint32_t& mode) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    mode = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX) return false;
    const uint32_t unixMode = attributes >> 16;
    mode = unixMode & 07777;
    const uint32_t type = unixMode & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

int Percent(uint64_t part, uint64_t whole) {
    return whole == 0 ? 100 : static_cast<int>(part * 100 / whole);
}

bool WriteAll(int file, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(file, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// A fresh folder beside the destination, on the same file system, so the
// extracted files can be renamed into place.
std::filesystem::path MakeStagingFolder(const std::filesystem::path& destination) {
    std::string pattern = (destination.parent_path() /
                           ("." + destination.filename().string() + ".atualizacao-XXXXXX"))
                              .string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

int MoveIntoPlace(const std::filesystem::path& staging, const std::filesystem::path& destination,
                  const std::string& path) {
    std::error_code error;
    const std::filesystem::path target = destination / path;
    if (path.back() == '/') {
        std::filesystem::create_directories(target, error);
        return error || !std::filesystem::is_directory(target) ? kUnzipCreateOutputError : kUnzipOk;
    }
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) return kUnzipCreateOutputError;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(target))) {
        return kUnzipCreateOutputError;
    }
    if (std::rename((staging / path).c_str(), target.c_str()) != 0)
        return ResultOfWriteError(errno);
    return kUnzipOk;
}

}  // namespace

LibzipReader::LibzipReader(ZipLimits limits) : limits_(limits) {}

LibzipReader::~LibzipReader() {
    Close();
}

void LibzipReader::Close() {
    if (archive_) zip_discard(Archive(archive_));
    archive_ = nullptr;
    selected_.clear();
}

int LibzipReader::Open(const std::filesystem::path& archive) {
    Close();
    int error = 0;
    zip_t* opened = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!opened) return ResultOfZipError(error);
    archive_ = opened;
    const zip_int64_t count = zip_get_num_entries(opened, 0);
    if (count < 0 || static_cast<uint64_t>(count) > limits_.MaxMembers) {
        Close();
        return kUnzipStructureError;
    }
    return kUnzipOk;
}

int LibzipReader::CountMembers(int& count) {
    count = 0;
    if (!archive_) return kUnzipNothingToDo;
    count = static_cast<int>(zip_get_num_entries(Archive(archive_), 0));
    return kUnzipOk;
}

int LibzipReader::CheckMember(int index, Member& member) {
    if (!archive_) return kUnzipNothingToDo;
    zip_t* archive = Archive(archive_);
    if (index < 0 || index >= zip_get_num_entries(archive, 0)) return kUnzipIndexOutOfRange;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) {
        return ResultOfZipError(zip_error_code_zip(zip_get_error(archive)));
    }
    const auto safe = (stat.valid & ZIP_STAT_NAME) ? SafeMemberPath(stat.name) : std::nullopt;
    if (!safe || IsLinkOrDevice(archive, index, member.Mode)) return kUnzipStructureError;
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limits_.MaxMemberBytes) {
        return kUnzipStructureError;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        return kUnzipEncrypted;
    }
    if ((stat.valid & ZIP_STAT_COMP_METHOD) &&
        !zip_compression_method_supported(stat.comp_method, 0)) {
        return kUnzipUnknownMethod;
    }
    member.Path = *safe;
    member.Size = stat.size;
    return kUnzipOk;
}

int LibzipReader::MemberPath(int index, std::string& path) {
    path.clear();
    Member member;
    const int result = CheckMember(index, member);
    if (result == kUnzipOk) path = member.Path;
    return result;
}

int LibzipReader::SelectMembers(const std::vector<int>& indexes, int& count) {
    count = 0;
    selected_.clear();
    uint64_t total = 0;
    for (const int index : indexes) {
        Member member;
        int result = CheckMember(index, member);
        total += member.Size;
        if (result == kUnzipOk && total > limits_.MaxTotalBytes) result = kUnzipStructureError;
        if (result != kUnzipOk) {
            selected_.clear();  // a refused package extracts nothing
            return result;
        }
        selected_.push_back(index);
    }
    count = static_cast<int>(selected_.size());
    return kUnzipOk;
}

int LibzipReader::ExtractSelected(const std::filesystem::path& destination,
                                  const ZipProgress& progress) {
    if (!archive_ || selected_.empty()) return kUnzipNothingToDo;
    std::filesystem::path target = destination.lexically_normal();
    if (target.filename().empty()) target = target.parent_path();
    if (!std::filesystem::is_directory(target)) return kUnzipCreateOutputError;
    const std::filesystem::path staging = MakeStagingFolder(target);
    if (staging.empty()) return ResultOfWriteError(errno);

    int result = ExtractInto(staging, progress);
    for (size_t i = 0; result == kUnzipOk && i < selected_.size(); ++i) {
        Member member;
        result = CheckMember(selected_[i], member);
        if (result == kUnzipOk) result = MoveIntoPlace(staging, target, member.Path);
    }
    std::error_code ignored;
    std::filesystem::remove_all(staging, ignored);
    return result;
}

int LibzipReader::ExtractInto(const std::filesystem::path& staging, const ZipProgress& progress) {
    const int total = static_cast<int>(selected_.size());
    for (int done = 0; done < total; ++done) {
        Member member;
        int result = CheckMember(selected_[done], member);
        if (result == kUnzipOk) {
            result = ExtractOne(selected_[done], member, staging, done, total, progress);
        }
        if (result != kUnzipOk) return result;
    }
    return kUnzipOk;
}

int LibzipReader::ExtractOne(int index, const Member& member, const std::filesystem::path& staging,
                             int done, int total, const ZipProgress& progress) {
    std::error_code error;
    const std::filesystem::path target = staging / member.Path;
    std::filesystem::create_directories(member.Path.back() == '/' ? target : target.parent_path(),
                                        error);
    if (error) return ResultOfWriteError(error.value());
    if (progress && progress(member.Path, Percent(done, total), 0)) return kUnzipCancelledByUser;
    if (member.Path.back() == '/') return kUnzipOk;

    const int file =
        open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return errno == ENOSPC ? kUnzipDiskFull : kUnzipOpenOutputError;
    zip_file_t* source = zip_fopen_index(Archive(archive_), index, 0);
    if (!source) {
        close(file);
        return ResultOfZipError(zip_error_code_zip(zip_get_error(Archive(archive_))));
    }
    std::vector<char> chunk(kChunkBytes);
    uint64_t written = 0;
    int result = kUnzipOk;
    while (result == kUnzipOk) {
        const zip_int64_t n = zip_fread(source, chunk.data(), chunk.size());
        if (n < 0) {
            result = ResultOfZipError(zip_error_code_zip(zip_file_get_error(source)));
        } else if (n == 0) {
            break;
        } else if (written + static_cast<uint64_t>(n) > member.Size) {
            result = kUnzipStructureError;  // inflates past its declared size
        } else if (!WriteAll(file, chunk.data(), static_cast<size_t>(n))) {
            result = ResultOfWriteError(errno);
        } else {
            written += static_cast<uint64_t>(n);
            if (progress &&
                progress(member.Path, Percent(done, total), Percent(written, member.Size))) {
                result = kUnzipCancelledByUser;
            }
        }
    }
    zip_fclose(source);
    if (result == kUnzipOk && written != member.Size) result = kUnzipUnexpectedEnd;
    // Permissions from the package, without set-id bits or write for others.
    const mode_t mode = member.Mode ? (member.Mode & 0755) | 0600 : 0644;
    if (result == kUnzipOk && fchmod(file, mode) != 0) result = kUnzipCreateOutputError;
    if (close(file) != 0 && result == kUnzipOk) result = ResultOfWriteError(errno);
    return result;
}

}  // namespace kovra::updater
