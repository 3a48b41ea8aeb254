#pragma once

// The three code tables that the file store, the subjects and the user rights
// share: departments, special groups and periodicities, with the rules that
// go with them. Instance() is the shared table.

#include <cstdint>

#include "foundation/mov_lista_ids.h"

namespace kovra {

// Departments 0 to 4; Value is the department's code of the office system.
class tIDsArqDivDepto : public tMovListaIDs {
  public:
    tIDsArqDivDepto();
    static const tIDsArqDivDepto& Instance();
};

// The bit by which a user's department set and a department filter name a
// department: 1 Pessoal, 2 Fiscal, 4 Contábil; 0 for the others.
int32_t DepartmentBit(int32_t department);

// Special groups 0 and 1.
class tIDsArqDivGrupo : public tMovListaIDs {
  public:
    tIDsArqDivGrupo();
    static const tIDsArqDivGrupo& Instance();
};

// Periodicities: 0 monthly, 1 yearly, 2 daily, 3 single / not given.
class tIDsArqDivPeriodicidade : public tMovListaIDs {
  public:
    tIDsArqDivPeriodicidade();
    static const tIDsArqDivPeriodicidade& Instance();
};

// Which parts of a reference date a periodicity carries.
bool UsesYear(int32_t periodicity);
bool UsesMonth(int32_t periodicity);
bool UsesDay(int32_t periodicity);

// Whether an identifier of one periodicity may serve a subject of another:
// the identifier must carry every date part that the subject carries.
bool Compatible(int32_t identifierPeriodicity, int32_t subjectPeriodicity);

}  // namespace kovra
