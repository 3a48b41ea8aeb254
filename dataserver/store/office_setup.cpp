// Creating an empty office: the storage root, the server's folder with the
// raw tables, and the folders the programs expect to find.
#include <system_error>

#include "dataserver/store/office_files.h"
#include "dataserver/store/office_layout.h"
#include "dataserver/store/office_service.h"
#include "dataserver/store/raw_tables.h"
#include "dataserver/store/store_error.h"

namespace kovra::server {

namespace {

const char* const kOfficeFolders[] = {
    "Kovra",
    "Kovra/Mensagens",
    "Kovra/Notificacoes",
    "Kovra/Anuncios",
    "Kovra/Anexos",
    "Kovra/KovraUsuarios",
    "Kovra/KovraAssuntos",
    "BREDAS",
    "ARQUIVOSDIVERSOS",
};

}  // namespace

std::string CreateOffice(const std::filesystem::path& dir, int16_t accessMode) {
    std::error_code ec;
    std::filesystem::create_directories(ServerFolder(dir), ec);
    if (ec) return "Could not create " + ServerFolder(dir).string() + ": " + ec.message();
    for (const char* folder : kOfficeFolders) {
        std::filesystem::create_directories(dir / folder, ec);
        if (ec) return "Could not create " + (dir / folder).string() + ": " + ec.message();
    }
    try {
        RawTables tables(OfficeDatabase(dir));
        // Usage indicator 0: the access settings live in BREDAS; the mode is
        // written even when it is the default, so that nobody is told the
        // file is missing.
        WriteOfficeFile(dir, kUsageIndicatorFile, ConfigurationText({{"INDUTIUSR", "0"}}));
        WriteOfficeFile(dir, kAccessSettingsFile,
                        ConfigurationText({{"AD", std::to_string(accessMode)}}));
    } catch (const StoreError& error) {
        return error.what();
    }
    return {};
}

}  // namespace kovra::server
