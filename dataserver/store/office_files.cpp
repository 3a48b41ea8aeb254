/*
 * Writes files under the storage root by client path and builds the name=value text such files can
 * hold; failures are raised as StoreError.
 */
#include "dataserver/store/office_files.h"

#include "dataserver/store/beneath_root.h"
#include "dataserver/store/open_file.h"
#include "dataserver/store/path_mapper.h"
#include "dataserver/store/store_error.h"

namespace kovra::server {

void WriteOfficeFile(const std::filesystem::path& root, std::string_view clientPath,
                     std::string_view bytes) {
    auto mapped = MapClientPath(root, clientPath);
    if (!mapped.Ok()) throw StoreError(mapped.Error);
    MakeFoldersBeneath(root, mapped.Path.parent_path());
    OpenFile file(root, mapped.Path, OpenFile::Mode::Create);
    if (!file.IsOpen()) throw StoreError("N\xE3o foi poss\xEDvel criar " + mapped.Path.string());
    // Without this, the end of a longer earlier file would remain after the new bytes.
    file.Truncate();
    file.Write(bytes);
    // Close tells whether the write succeeded, so its result must be checked.
    if (!file.Close()) throw StoreError("N\xE3o foi poss\xEDvel gravar " + mapped.Path.string());
}

std::string ConfigurationText(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string text;
    for (const auto& [name, value] : lines)
        text += name + "=" + value + "\r\n";
    text += "$FIM\r\n";
    return text;
}

}  // namespace kovra::server
