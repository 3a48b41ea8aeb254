/*
 * Opens the users or the profiles table through one handle class, since both share a layout, and
 * finds a record by its number with a batched walk from the first record.
 */
#include "masterdata/cd_usuario.h"

#include "dataclient/server_error.h"
#include "foundation/text_rules.h"
#include "masterdata/raw_field_spec.h"
#include "masterdata/usuario_layout.h"

namespace kovra {
namespace {

constexpr int32_t kSearchBatch = 100;

}  // namespace

tCDUsuario::tCDUsuario(TCD* client, std::string tableName, std::string caption)
    : tClienteBD(client, std::move(tableName), nullptr, std::move(caption)) {}

tCDUsuario tCDUsuario::Users(TCD* client) {
    return tCDUsuario(client, kUsersTable, kUsersCaption);
}

tCDUsuario tCDUsuario::Profiles(TCD* client) {
    return tCDUsuario(client, kProfilesTable, kProfilesCaption);
}

void tCDUsuario::DescribeFields() {
    Fields.Clear();
    DescribeRawFields(Fields, usuario::Fields());
}

bool tCDUsuario::FindByNumber(std::string_view number) {
    const std::string wanted = Trim(number);
    if (RecordSize() < usuario::kRecordSize) return false;
    try {
        if (!Seek(0)) return false;
        for (;;) {
            // Kept before the read, which moves the position on; it is needed to get back to a
            // match inside the batch.
            const int32_t start = Position();
            const int32_t read = ReadRecords(kSearchBatch);
            if (read <= 0) return false;
            for (int32_t i = 0; i < read; ++i) {
                LoadRecord(i);
                const char* record = Record();
                if (usuario::MatchesNumber(record, wanted)) {
                    // The handle stands after the batch by now. With a batch started at 200 and a
                    // match at index 7, this returns to record 207.
                    Seek(start + i);
                    return true;
                }
            }
        }
    } catch (const EServidorDadosError&) {
        return false;
    }
}

}  // namespace kovra
