/*
 * Builds ZIP packages with libzip and reads or writes whole files as bytes, so a test can write a
 * package, alter its bytes and put it back.
 */
#include "updater/testing/package_maker.h"

#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <iterator>

namespace kovra::updater::testing {

bool WritePackage(const std::filesystem::path& file, const std::vector<PackageMember>& members) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    bool ok = true;
    for (const PackageMember& member : members) {
        zip_int64_t index = -1;
        // A trailing slash marks a folder. Path must not be empty, since back() is undefined on an
        // empty string.
        if (member.Path.back() == '/') {
            index = zip_dir_add(archive, member.Path.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The last argument 0 leaves the buffer with the caller: members must live until
            // zip_close, which reads it.
            zip_source_t* source =
                zip_source_buffer(archive, member.Content.data(), member.Content.size(), 0);
            index =
                source ? zip_file_add(archive, member.Path.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
            // A successful zip_file_add takes over the source; after a failure it is still ours to
            // free.
            if (index < 0 && source) zip_source_free(source);
        }
        if (index < 0) {
            ok = false;
            continue;
        }
        const uint32_t type = member.Link ? S_IFLNK : member.Path.back() == '/' ? S_IFDIR : S_IFREG;
        // Unix type and mode go in the upper 16 bits: a plain file with 0644 is 0x81A4, stored as
        // 0x81A40000.
        zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                         (type | member.Mode) << 16);
        if (member.Stored) zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it is discarded to free it.
        zip_discard(archive);
        return false;
    }
    return ok;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kovra::updater::testing
