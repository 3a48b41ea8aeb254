#include "messaging/kovra_login.h"

#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "masterdata/access_settings.h"
#include "masterdata/office_tables.h"
#include "masterdata/usuario_layout.h"
#include "masterdata/visible_companies.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {

std::string TypedUserNameText(std::string_view number, OfficeTables& tables) {
    const std::string typed = Trim(std::string(number));
    if (typed.empty() || typed == "0") return {};
    if (!tables.Users.FindByNumber(typed)) return " * N\xE3o Encontrado *";
    return " " + Trim(usuario::Name(tables.Users.Record()));
}

std::string LogInUser(std::string_view number, std::string_view password, OfficeTables& tables,
                      tKovraBlocoDadosEmpresas& companies, const tCfgAcessoEmpresas& access,
                      tKovraUsuarioLogado& user) {
    std::string work;
    const std::string messages =
        tKovraUsuarioLogado::ValidateLogin(number, password, tables.Users, tables.Profiles, work);
    if (!messages.empty()) return messages;
    LogInValidatedUser(work.data(), tables, companies, access, user);
    return {};
}

void LogInValidatedUser(const char* workRecord, OfficeTables& tables,
                        tKovraBlocoDadosEmpresas& companies, const tCfgAcessoEmpresas& access,
                        tKovraUsuarioLogado& user) {
    user.Clear();
    user.FillFromOfficeUser(workRecord);
    companies.BuildVisible(IntFromText(user.Number), tables.Access, access);
    user.Companies.FillFrom(companies.Visible);
}

int32_t PreselectedCompany(const tKovraUsuarioLogado& user) {
    const tBlocoRegKovraEmpresa& list = user.Companies;
    if (list.Count() == 0) return -1;
    int32_t index = -1;
    if (user.CurrentCompany.Code >= 1) {
        index = list.IndexOfCode(user.CurrentCompany.Code);
    } else {
        index = RememberedCompany(user);
    }
    return index >= 0 ? index : 0;
}

int32_t RememberedCompany(const tKovraUsuarioLogado& user) {
    if (tKovraUsuarioLogado::LastLoginUserKey() != Trim(user.User.Key)) return -1;
    return user.Companies.IndexOfCode(tKovraUsuarioLogado::LastLoginCompany());
}

}  // namespace kovra
