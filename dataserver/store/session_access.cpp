/*
 * Answers from the access data filled at login whether a session may work for a company or
 * department.
 */
#include "dataserver/store/session_access.h"

#include "masterdata/access_settings.h"

namespace kovra::server {

bool SessionAccess::MayWorkFor(int32_t company) const {
    if (company <= 0) return false;
    if (AccessMode != tCfgAcessoEmpresas::kRestrictedMode) return true;
    return CompanyAllowed(Access, company);
}

bool SessionAccess::HasDepartment(int32_t department) const {
    if (department < 1 || department > 3) return false;
    // Department 1 is bit 0, so a Departments value of 5 (binary 101) holds departments 1 and 3
    // but not 2.
    return (Departments & (1u << (department - 1))) != 0;
}

}  // namespace kovra::server
