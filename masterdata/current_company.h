#pragma once
// The process-wide copies of the current company (code, name up to 60
// characters, identifier up to 14), set with the logged-in user's current
// company and read where a company code of 0 means "the current one".
//
// Thread rules: UI thread.

#include "masterdata/bloco_reg_kovra_empresa.h"

namespace kovra {

const tKovraEmpresa& CurrentCompany();
void SetCurrentCompany(const tKovraEmpresa& company);

}  // namespace kovra
