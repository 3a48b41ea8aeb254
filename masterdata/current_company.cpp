/*
 * Keeps one company for the whole process, changed through SetCurrentCompany and read through
 * CurrentCompany.
 */
#include "masterdata/current_company.h"

namespace kovra {
namespace {

tKovraEmpresa& Stored() {
    // Created on first use, with code 0 and empty texts until a company is set.
    static tKovraEmpresa company;
    return company;
}

}  // namespace

const tKovraEmpresa& CurrentCompany() {
    return Stored();
}

void SetCurrentCompany(const tKovraEmpresa& company) {
    tKovraEmpresa& stored = Stored();
    stored.Code = company.Code;
    stored.Name = company.Name.substr(0, tKovraEmpresa::kNameCapacity);
    stored.DisplayName = company.DisplayName.substr(0, tKovraEmpresa::kNameCapacity);
    stored.Identifier = company.Identifier.substr(0, tKovraEmpresa::kIdentifierCapacity);
}

}  // namespace kovra
