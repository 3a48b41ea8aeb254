#pragma once
// tCDEmpresas: the database handle on the office's companies table "EMPRESAS"
// (caption "Empresas"). The table is maintained by the office's other
// programs; this system only reads it.

#include <string>

#include "dataclient/database_handle.h"

namespace kovra {

class TCD;

class tCDEmpresas : public tClienteBD {
  public:
    static constexpr const char* kTableName = "EMPRESAS";
    static constexpr const char* kCaption = "Empresas";

    explicit tCDEmpresas(TCD* client = nullptr);

    void DescribeFields() override;

    // The display name of a company record; of the handle's current record
    // when none is given (empty while the handle is not open).
    std::string DisplayName(const char* record = nullptr);
};

}  // namespace kovra
