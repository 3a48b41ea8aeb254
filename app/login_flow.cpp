/*
 * Runs the login, the company selection and the company picker as modal dialogs and turns their
 * result into the program's current user and company. RunLogin starts by clearing the user and
 * ends with a user and company set through TakeCompany or with the user cleared again. CheckAccess
 * decides who opens the office tables: RunLogin itself when it is off, the dialog after the
 * server's acceptance when it is on; either way RunLogin closes them. PickCompany hands back a
 * copy and does not call TakeCompany.
 */
#include "app/login_flow.h"

#include <QPointer>
#include <optional>

#include "app/companies_frame.h"
#include "app/kovra_program.h"
#include "app/login_form.h"
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "foundation/message_port.h"
#include "uikit/colour_apply.h"

namespace kovra {

namespace {

// Closes the office tables in one request when the login ends, whatever
// happened; a failure to close was shown by the data client.
class TablesOpenForLogin {
  public:
    explicit TablesOpenForLogin(OfficeTables& tables) : tables_(tables) {}
    // Destructors are noexcept by default, so an exception leaving Close here would end the
    // program.
    ~TablesOpenForLogin() {
        try {
            tables_.Close();
        } catch (const EServidorDadosError&) {
        }
    }

  private:
    OfficeTables& tables_;
};

// A refusal of the server was shown by the data client; a request that could
// not even be sent (no connection, another request waiting) is told here.
bool OpenTables(OfficeTables& tables, TCD& client) {
    try {
        if (tables.OpenTables()) return true;
    } catch (const EServidorDadosError&) {
        return false;
    }
    if (!client.IsActive()) {
        ShowError("Conex\xE3o com servidor de dados n\xE3o estabelecida.");
    } else {
        ShowError("Login : " + (client.LastErrorText().empty() ? ServerErrorText(kErrGeneric)
                                                               : client.LastErrorText()));
    }
    return false;
}

void TakeCompany(tKovraUsuarioLogado& user, const tKovraEmpresa& company) {
    user.SetCurrentCompany(company);
    user.RememberLastLogin();
}

}  // namespace

void RunLogin(KovraProgram& program, QWidget* parent) {
    tKovraUsuarioLogado& user = program.User();
    user.Clear();
    program.Companies().Access.Clear();
    // A server that checks logins opens them to the user it accepted, in the
    // dialog.
    const bool onServer = program.Client().Installation().CheckAccess;
    if (!onServer && !OpenTables(program.Tables(), program.Client())) return;
    // Lives to the end of the function, so the tables close after the user has been set or
    // cleared.
    std::optional<TablesOpenForLogin> closing;
    if (!onServer) closing.emplace(program.Tables());
    // A parent owns the form and may be destroyed while exec runs its loop; the pointer is then
    // null, which the tests below check.
    QPointer<TKovraUsuarioLogInForm> form = new TKovraUsuarioLogInForm(program, parent);
    ApplyPadraoCor(form, true, 0, nullptr, 1, program.Patterns());
    const int result = form->exec();
    std::optional<tKovraEmpresa> chosen;
    if (form && result == QDialog::Accepted && user.IsLoggedIn()) {
        chosen = form->CompaniesPanel()->ChosenCompany();
    }
    // Must be read before the form is deleted: from here on this function closes the tables the
    // dialog opened.
    if (form && form->TablesOpened()) closing.emplace(program.Tables());
    delete form.data();
    // The connection can be lost while the dialog is open; a choice made then is dropped and the
    // user cleared.
    if (chosen && program.Client().IsActive()) {
        TakeCompany(user, *chosen);
    } else {
        user.Clear();
    }
}

void RunCompanySelection(KovraProgram& program, QWidget* parent) {
    tCDEmpresas& companies = program.Tables().Companies;
    std::array<tClienteBD*, 1> handle{&companies};
    try {
        if (!program.Client().OpenHandles(handle)) return;
    } catch (const EServidorDadosError&) {
        return;
    }
    tKovraUsuarioLogado& user = program.User();
    {
        // The block destroys the dialog before the companies handle is closed.
        TKovraUsuarioSelecionaEmpresaForm form(user, 0, parent);
        ApplyPadraoCor(&form, true, 0, nullptr, 1, program.Patterns());
        if (form.exec() == QDialog::Accepted) {
            if (auto chosen = form.CompaniesPanel()->ChosenCompany()) TakeCompany(user, *chosen);
        }
    }
    try {
        program.Client().CloseHandles(handle);
    } catch (const EServidorDadosError&) {
    }
}

tKovraEmpresa PickCompany(KovraProgram& program, tKovraUsuarioLogado& user, int32_t preselect,
                          QWidget* parent) {
    TKovraUsuarioLogadoEmpresaConsultaForm form(user, preselect, parent);
    form.setObjectName("KovraUsuarioLogadoEmpresaConsultaForm");
    ApplyPadraoCor(&form, true, 0, nullptr, 1, program.Patterns());
    if (form.exec() != QDialog::Accepted) return {};
    // Accepting with no company chosen gives the same empty company as cancelling.
    return form.CompaniesPanel()->ChosenCompany().value_or(tKovraEmpresa{});
}

}  // namespace kovra
