#pragma once
// KovraProgram: the objects Kovra creates once when it starts, before its
// main window, and that every window of the program reaches through it: the
// data client with its Qt bridge, the window-geometry store "Kovra", the
// office tables, the messaging users, the logged-in user, the usage indicator
// and the office's access settings, the company lists of the login, the
// sections and the colour-pattern holder. It makes the client, the tables and
// the geometry store the process's current ones while it lives.
//
// Thread rules: the UI thread; create it after the QApplication.

#include <memory>
#include <string>
#include <vector>

#include "app/kovra_switches.h"
#include "dataclient/tcd.h"
#include "foundation/form_properties.h"
#include "foundation/obj_padrao_cor.h"
#include "masterdata/access_settings.h"
#include "masterdata/office_tables.h"
#include "masterdata/visible_companies.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_indicador_utilizacao.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/kovra_usuarios.h"
#include "uikit/data_client_bridge.h"
#include "website/site_settings.h"

namespace kovra {

class KovraProgram {
  public:
    // client: the data client's connection (tests hand in their own; none:
    // the standalone one). The installation settings are read here.
    explicit KovraProgram(KovraSwitches switches,
                          std::unique_ptr<DataConnection> connection = nullptr);
    ~KovraProgram();
    KovraProgram(const KovraProgram&) = delete;
    KovraProgram& operator=(const KovraProgram&) = delete;

    const KovraSwitches& Switches() const { return switches_; }
    TCD& Client() { return client_; }
    DataClientBridge& Bridge() { return bridge_; }
    tObjFormProperties& Geometry() { return geometry_; }
    OfficeTables& Tables() { return tables_; }
    tBlocoRegKovraUsuarios& Users() { return users_; }
    tKovraUsuarioLogado& User() { return tKovraUsuarioLogado::Instance(); }
    tKovraIndicadorUtilizacaoUsuarios& Indicator() {
        return tKovraIndicadorUtilizacaoUsuarios::Instance();
    }
    tCfgAcessoEmpresas& Access() { return access_; }
    tKovraBlocoDadosEmpresas& Companies() { return companies_; }
    tBlocoRegKovraConversasCtb& Sections() { return sections_; }
    tObjPadraoCor& Patterns() { return PadraoCor(); }
    const WebSiteSettings& WebSite() const { return webSite_; }
    // The installation file's warning (a token readable by others), or empty.
    const std::string& InstallationWarning() const { return installationWarning_; }

  private:
    KovraSwitches switches_;
    TCD client_;
    DataClientBridge bridge_{client_};
    tObjFormProperties geometry_{"Kovra"};
    OfficeTables tables_{&client_};
    tBlocoRegKovraUsuarios users_{&client_};
    tCfgAcessoEmpresas access_;
    tKovraBlocoDadosEmpresas companies_;
    tBlocoRegKovraConversasCtb sections_{&client_};
    WebSiteSettings webSite_;
    std::string installationWarning_;
};

}  // namespace kovra
