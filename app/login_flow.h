#pragma once
// The login and the company choices as the main window and other windows run
// them.
//
// Thread rules: the UI thread.

#include "masterdata/bloco_reg_kovra_empresa.h"

class QWidget;

namespace kovra {

class KovraProgram;
class tKovraUsuarioLogado;

// F8: nobody is logged in from the start; afterwards a user and a company
// are current, or nobody is logged in. The four office tables are open only
// while the login runs.
void RunLogin(KovraProgram& program, QWidget* parent);
// F9: changes only the current company (remembered as the user's last).
void RunCompanySelection(KovraProgram& program, QWidget* parent);
// The company picker: a copy of the chosen company, all zero on cancel.
tKovraEmpresa PickCompany(KovraProgram& program, tKovraUsuarioLogado& user, int32_t preselect,
                          QWidget* parent);

}  // namespace kovra
