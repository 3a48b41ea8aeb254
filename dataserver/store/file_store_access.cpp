/*
 * Reads the company number out of a file-store table's name and tells whether a user or profile is
 * on the office's lists for changing stored files. Both functions depend on their arguments alone.
 */
#include "dataserver/store/file_store_access.h"

#include <algorithm>

#include "filestore/qd_arquivos_diversos_store.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra::server {

std::int32_t FileStoreCompany(std::string_view table) {
    const auto prefix = tBlocoRegQdArquivosDiversosStore::kTablePrefix;
    const std::string upper = UpperText(std::string(table));
    if (!upper.starts_with(prefix)) return 0;
    const std::string digits = upper.substr(prefix.size());
    // Anything but digits after the prefix makes it an ordinary table: an ending of 12 gives
    // company 12, 12A gives 0.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    return IntFromText(digits);
}

bool MayChangeFileStore(const SessionAccess& access, const AccessOptions& options) {
    const auto listed = [](const std::vector<std::int32_t>& list, std::int32_t number) {
        // A number of 0 or less never matches, even if the list holds it.
        return number > 0 && std::find(list.begin(), list.end(), number) != list.end();
    };
    return listed(options.FileStoreUsers, access.UserNumber) ||
           listed(options.FileStoreProfiles, access.Profile);
}

}  // namespace kovra::server
