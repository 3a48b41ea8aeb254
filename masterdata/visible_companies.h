#pragma once
// The companies offered to a user after login: the list of all companies,
// loaded again only when the table changed, and the visible list built from it
// by the office's access mode and the user's access list.
//
// tKovraBlocoDadosEmpresas is the login layer's one process-wide holder of both
// lists and of the access list of the user last logged in.
//
// Thread rules: UI thread.

#include <cstdint>

#include "masterdata/bloco_dados_empresas.h"
#include "masterdata/cd_usuario_empr.h"

namespace kovra {

class ProgressIndicator;
class tCfgAcessoEmpresas;
class tClienteBD;

// Fills visible: with access mode 1 the companies of all (in its order) that
// the access list allows, otherwise every company; then sorts it.
void VisibleCompanies(const tBlocoDadosEmpresas& all, int16_t accessMode,
                      const tMovListaUsuarioEmpr& access, tBlocoDadosEmpresas& visible);

class tKovraBlocoDadosEmpresas {
  public:
    tKovraBlocoDadosEmpresas() = default;
    tKovraBlocoDadosEmpresas(const tKovraBlocoDadosEmpresas&) = delete;
    tKovraBlocoDadosEmpresas& operator=(const tKovraBlocoDadosEmpresas&) = delete;

    // Loads the list of all companies when it is empty or the table changed
    // since; answers whether it was loaded.
    bool LoadAll(tClienteBD& companies, ProgressIndicator* progress = nullptr);

    // After the user's credentials were accepted: reads his access list when
    // the access mode is not 0, then builds the visible list.
    void BuildVisible(int32_t userNumber, tCDUsuarioEmpr& accessHandle,
                      const tCfgAcessoEmpresas& settings);

    tBlocoDadosEmpresas All;
    tBlocoDadosEmpresas Visible;
    tMovListaUsuarioEmpr Access;
};

}  // namespace kovra
