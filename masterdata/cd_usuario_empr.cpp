/*
 * Reads the access entries of one user or one company by index into a sorted list and decides from
 * such a list whether a company may be worked on. ReadAccessList fetches the stored records and
 * passes them to AddAccessRecord, which filters and unpacks them.
 */
#include "masterdata/cd_usuario_empr.h"

#include "dataclient/update_list.h"
#include "foundation/text_rules.h"
#include "masterdata/current_company.h"
#include "masterdata/raw_field_spec.h"
#include "masterdata/raw_fields.h"
#include "masterdata/usuario_empr_layout.h"

namespace kovra {

std::string tMovListaUsuarioEmpr::Key(const tRegUsuarioEmpr& entry) const {
    // A list read for one user differs only in its companies, so it sorts by company name; a list
    // read for one company sorts by user.
    if (index_ == usuario_empr::kIndexUsuario) return UpperText(entry.CompanyName);
    if (index_ == usuario_empr::kIndexEmpresa) return UpperText(entry.UserName);
    return {};
}

bool CompanyAllowed(const tMovListaUsuarioEmpr& list, int32_t company) {
    if (company <= 0) company = CurrentCompany().Code;
    bool allowed = false;
    for (const tRegUsuarioEmpr& entry : list) {
        // With entries for company 0 and a denied company 5, company 5 is refused even if 0 comes
        // first, while company 9 is allowed.
        if (entry.Company == company) return !entry.DenyAccess;
        if (entry.Company == 0) allowed = true;
    }
    return allowed;
}

tCDUsuarioEmpr::tCDUsuarioEmpr(TCD* client) : tClienteBD(client, kTableName, nullptr, kCaption) {}

void tCDUsuarioEmpr::DescribeFields() {
    Fields.Clear();
    DescribeRawFields(Fields, usuario_empr::Fields());
}

int32_t tCDUsuarioEmpr::ReadAccessList(int32_t number, std::string_view index,
                                       tMovListaUsuarioEmpr& list) {
    list.Clear();
    // Must precede the adding, because the sort key depends on the index.
    list.SetIndex(index);
    tMovListaAtualizacaoBD found(usuario_empr::kRecordSize);
    ReadByIndex(index, usuario_empr::IndexKey(number), found);
    for (const tRegAtualizacaoBD& item : found)
        AddAccessRecord(list, item.Record);
    return list.Count();
}

bool AddAccessRecord(tMovListaUsuarioEmpr& list, const std::string& record) {
    if (record.size() < static_cast<size_t>(usuario_empr::kRecordSize)) return false;
    const char* r = record.data();
    if (!raw::FlagAt(r, usuario_empr::kInUse)) return false;
    list.AddSorted({usuario_empr::User(r), usuario_empr::Company(r), usuario_empr::UserName(r),
                    usuario_empr::CompanyName(r), usuario_empr::DenyAccess(r), record});
    return true;
}

}  // namespace kovra
