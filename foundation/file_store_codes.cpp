/*
 * Fills the code tables for departments, groups and periodicities, and answers the rules on
 * department bits and date parts. Each shared table is built on the first call of its Instance()
 * and then reused.
 */
#include "foundation/file_store_codes.h"

namespace kovra {

tIDsArqDivDepto::tIDsArqDivDepto() {
    SetId(0, 10005, false, "N\xE3o Informado")->ImageName = "BLUE_CIRCLE";
    SetId(1, 10001, false, "Pessoal")->ImageName = "BLUE_HUMANO";
    SetId(2, 10002, false, "Fiscal")->ImageName = "BLUE_MONEYFISCAL";
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, the "b" would be read as part of \xE1.
    SetId(3, 10003, false,
          "Cont\xE1"
          "bil")
        ->ImageName = "BLUE_TYPEWRITER";
    SetId(4, 10004, false, "Administrativo")->ImageName = "BLUE_CIRCLE";
}

const tIDsArqDivDepto& tIDsArqDivDepto::Instance() {
    static const tIDsArqDivDepto table;
    return table;
}

// The values are single bits, so a set is their sum: departments 1 and 3 together give 5.
int32_t DepartmentBit(int32_t department) {
    switch (department) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 4;
        default:
            return 0;
    }
}

tIDsArqDivGrupo::tIDsArqDivGrupo()
    : tMovListaIDs(
          {NewIdRow(0, 10006, "N\xE3o Informado"), NewIdRow(1, 10007, "Guia de Recolhimento")}) {}

const tIDsArqDivGrupo& tIDsArqDivGrupo::Instance() {
    static const tIDsArqDivGrupo table;
    return table;
}

tIDsArqDivPeriodicidade::tIDsArqDivPeriodicidade()
    : tMovListaIDs({NewIdRow(0, "Mensal"), NewIdRow(1, "Anual"), NewIdRow(2, "Di\xE1ria"),
                    NewIdRow(3, "\xDAnica/N\xE3o Informada")}) {}

const tIDsArqDivPeriodicidade& tIDsArqDivPeriodicidade::Instance() {
    static const tIDsArqDivPeriodicidade table;
    return table;
}

bool UsesYear(int32_t periodicity) {
    return periodicity >= 0 && periodicity <= 2;
}

bool UsesMonth(int32_t periodicity) {
    return periodicity == 0 || periodicity == 2;
}

bool UsesDay(int32_t periodicity) {
    return periodicity == 2;
}

// A yearly identifier (1) cannot serve a monthly subject (0), as it lacks the month. A daily
// identifier (2) serves every subject, and a subject of periodicity 3 uses no date part, so it
// accepts any identifier.
bool Compatible(int32_t identifierPeriodicity, int32_t subjectPeriodicity) {
    if (UsesDay(subjectPeriodicity) && !UsesDay(identifierPeriodicity)) return false;
    if (UsesMonth(subjectPeriodicity) && !UsesMonth(identifierPeriodicity)) return false;
    if (UsesYear(subjectPeriodicity) && !UsesYear(identifierPeriodicity)) return false;
    return true;
}

}  // namespace kovra
