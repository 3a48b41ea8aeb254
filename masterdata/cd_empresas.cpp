/*
 * Ties a database handle to the companies table, describes its fields from the shared layout and
 * reads display names out of its records.
 */
#include "masterdata/cd_empresas.h"

#include "masterdata/empresa_layout.h"
#include "masterdata/raw_field_spec.h"

namespace kovra {

tCDEmpresas::tCDEmpresas(TCD* client) : tClienteBD(client, kTableName, nullptr, kCaption) {}

void tCDEmpresas::DescribeFields() {
    Fields.Clear();
    DescribeRawFields(Fields, empresa::Fields());
}

std::string tCDEmpresas::DisplayName(const char* record) {
    if (record == nullptr) record = Record();
    // The layout's fixed offsets are valid only within a full-size record.
    if (record == nullptr || RecordSize() < empresa::kRecordSize) return {};
    return empresa::DisplayName(record);
}

}  // namespace kovra
