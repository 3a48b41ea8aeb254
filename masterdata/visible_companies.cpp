/*
 * Decides which companies a user is offered. LoadAll has to run first to fill All; BuildVisible
 * then refreshes Access for the user and filters All into Visible.
 */
#include "masterdata/visible_companies.h"

#include "masterdata/access_settings.h"
#include "masterdata/empresa_layout.h"
#include "masterdata/usuario_empr_layout.h"

namespace kovra {

void VisibleCompanies(const tBlocoDadosEmpresas& all, int16_t accessMode,
                      const tMovListaUsuarioEmpr& access, tBlocoDadosEmpresas& visible) {
    // visible must not be the same block as all, or this would empty the source.
    visible.Clear();
    const bool restricted = accessMode == tCfgAcessoEmpresas::kRestrictedMode;
    for (int32_t i = 0; i < all.Count(); ++i) {
        const int32_t code = empresa::Code(all.At(i));
        // A company coded 0 or less would stand for the current company in the
        // access rule; it is no company a user can be allowed.
        if (restricted && (code <= 0 || !CompanyAllowed(access, code))) continue;
        visible.AppendFrom(all, i);
    }
    visible.Sort();
}

bool tKovraBlocoDadosEmpresas::LoadAll(tClienteBD& companies, ProgressIndicator* progress) {
    // The empty check comes first, so the table is asked about changes only when there is a list
    // to keep.
    if (All.Count() > 0 && !All.NeedsReload(companies)) return false;
    All.Load(companies, progress);
    return true;
}

void tKovraBlocoDadosEmpresas::BuildVisible(int32_t userNumber, tCDUsuarioEmpr& accessHandle,
                                            const tCfgAcessoEmpresas& settings) {
    // Every mode but 0 reads the list, yet only the restricted mode filters by it.
    if (settings.AccessMode != 0) {
        accessHandle.ReadAccessList(userNumber, usuario_empr::kIndexUsuario, Access);
    } else {
        // Otherwise the access list of the previous user would stay in the holder.
        Access.Clear();
    }
    VisibleCompanies(All, settings.AccessMode, Access, Visible);
}

}  // namespace kovra
