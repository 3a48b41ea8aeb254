/*
 * Loads company records from a database handle into memory and sorts them by a key built from the
 * chosen sort mode. Load also keeps the table's file stamp, which NeedsReload later compares with
 * the current one to tell whether the list is out of date.
 */
#include "masterdata/bloco_dados_empresas.h"

#include "dataclient/database_handle.h"
#include "dataclient/server_error.h"
#include "foundation/event_pump.h"
#include "foundation/progress_indicator.h"
#include "foundation/text_rules.h"
#include "masterdata/empresa_layout.h"
#include "masterdata/key_texts.h"

namespace kovra {

tBlocoDadosEmpresas::tBlocoDadosEmpresas() : tBlocoDados(empresa::kRecordSize) {
    SetSortMode(kByName);
}

std::string tBlocoDadosEmpresas::Key(int32_t i) const {
    const char* r = At(i);
    switch (SortMode()) {
        case kByName:
            return UpperText(empresa::Name(r));
        case kByCode:
            // Padding makes text order follow numeric order: 7 sorts before 12, which plain texts
            // would reverse.
            return RightAligned(empresa::Code(r), 10);
        case kByIdentifier:
            return empresa::Identifier(r);
        case kByStateRegistration:
            return empresa::StateRegistration(r);
        case kByDisplayName:
            return UpperText(empresa::DisplayName(r));
        case kByStateAndName:
            return UpperText(empresa::State(r)) + UpperText(empresa::Name(r));
        case kByCityAndName:
            return UpperText(empresa::City(r)) + UpperText(empresa::Name(r));
        default:
            return {};
    }
}

void tBlocoDadosEmpresas::Load(tClienteBD& handle, ProgressIndicator* progress,
                               const Filter& filter, int32_t param) {
    Clear();
    // The list is already cleared here, so a handle with another record size leaves it empty and
    // the stamp unchanged.
    if (handle.RecordSize() != empresa::kRecordSize) return;
    handle.Seek(0);
    if (progress != nullptr) {
        progress->Reset();
        progress->SetMaximum(handle.RecordCount());
    }
    tBlocoDados batch(empresa::kRecordSize);
    while (handle.ReadRecords(kReadBatch, &batch) > 0) {
        for (int32_t i = 0; i < batch.Count(); ++i) {
            const char* record = batch.At(i);
            // The in-use test comes first, so the filter is not called for unused records.
            if (empresa::InUse(record) && (!filter || filter(record, param))) Append(record);
            // Dropped records count too, because the maximum is the table's full record count.
            if (progress != nullptr) progress->Step(1);
            ProcessPendingEvents();
        }
    }
    Sort();
    try {
        stamp_ = handle.FileDateTime();
    } catch (const EServidorDadosError&) {
        // The old stamp stays: at worst the next login loads the list again.
    }
}

bool tBlocoDadosEmpresas::NeedsReload(tClienteBD& handle) {
    // Any difference counts, including an older stamp; a data server error passes to the caller.
    return handle.FileDateTime() != stamp_;
}

void tBlocoDadosEmpresas::AppendFrom(const tBlocoDadosEmpresas& other, int32_t i) {
    Append(other.At(i));
}

}  // namespace kovra
