/*
 * Holds the state of the logged-in user and keeps the process-wide current company in step with
 * it. The login state is not stored separately but follows from User.Key. Clear and
 * SetCurrentCompany are the two places that write both copies of the company, so a change of
 * company has to go through one of them.
 */
#include "messaging/kovra_usuario_logado.h"

#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "masterdata/current_company.h"
#include "masterdata/usuario_layout.h"
#include "messaging/kovra_folder.h"

namespace kovra {

tKovraUsuarioLogado& tKovraUsuarioLogado::Instance() {
    static tKovraUsuarioLogado user;
    return user;
}

void tKovraUsuarioLogado::Clear() {
    User = {};
    Number.clear();
    Companies.Clear();
    CurrentCompany = {};
    Departments = 0;
    MayArchive = false;
    ::kovra::SetCurrentCompany({});
}

void tKovraUsuarioLogado::CopyFrom(const tKovraUsuarioLogado* other) {
    Clear();
    if (other == nullptr || other == this) return;
    User = other->User;
    Number = other->Number;
    other->Companies.CopyTo(Companies);
    Departments = other->Departments;
    MayArchive = other->MayArchive;
    // Goes through the member function so that the process-wide copy, just emptied by Clear, is
    // set again as well.
    SetCurrentCompany(other->CurrentCompany);
}

std::string tKovraUsuarioLogado::NumberText() const {
    return Number.empty() ? Trim(User.Key) : Number;
}

bool tKovraUsuarioLogado::IsLoggedIn() const {
    return !IsBlank(User.Key);
}

void tKovraUsuarioLogado::FillFromOfficeUser(const char* userRecord) {
    tRegKovraUsuario user;
    const std::string number = Trim(usuario::Number(userRecord));
    const int32_t value = IntFromText(number);
    // A number that does not give a positive value leaves the user empty, so IsLoggedIn answers
    // false although Number keeps the text.
    if (value > 0) {
        user.Key = UserKey(value);
        user.Name = StoredUserName(usuario::Name(userRecord));
    }
    User = user;
    Number = number;
    Departments = usuario::Departments(userRecord);
    MayArchive = usuario::HasRight(userRecord, usuario::kRightArchive);
}

void tKovraUsuarioLogado::SetCurrentCompany(const tKovraEmpresa& company) {
    CurrentCompany = company;
    ::kovra::SetCurrentCompany(company);
}

}  // namespace kovra
