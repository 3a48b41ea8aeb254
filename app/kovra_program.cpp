/*
 * Sets up the objects shared by the whole program, reads the installation and web site settings,
 * and registers the client, the tables and the geometry store as globals. The destructor withdraws
 * these registrations while the members still exist.
 */
#include "app/kovra_program.h"

#include "dataclient/installation_file.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "foundation/program_info.h"

namespace kovra {

KovraProgram::KovraProgram(KovraSwitches switches, std::unique_ptr<DataConnection> connection)
    : switches_(switches), client_(std::move(connection)) {
    client_.SetWaitCursor(false);
    if (VersionString("FileVersion").empty()) SetVersionString("FileVersion", KOVRA_FILE_VERSION);
    const std::filesystem::path file = InstallationFile();
    ReadInstallation(file, client_.Installation());
    installationWarning_ = InstallationFileWarning(file, client_.Installation());
    webSite_ = ReadWebSiteSettings();
    TCD::SetGlobal(&client_);
    OfficeTables::SetGlobal(&tables_);
    tObjFormProperties::SetGlobal(&geometry_);
    // The company is looked up at each call, so a later change of the current company takes effect
    // without registering again.
    tBlocoRegQdArquivosDiversosStore::SetCurrentCompanySource(
        [] { return tKovraUsuarioLogado::Instance().CurrentCompany.Code; });
    PadraoCor().LoadChoice();
}

KovraProgram::~KovraProgram() {
    tBlocoRegQdArquivosDiversosStore::SetCurrentCompanySource({});
    tObjFormProperties::SetGlobal(nullptr);
    OfficeTables::SetGlobal(nullptr);
    TCD::SetGlobal(nullptr);
    // The user is a singleton that outlives this object, so it has to be emptied explicitly.
    tKovraUsuarioLogado::Instance().Clear();
}

}  // namespace kovra
