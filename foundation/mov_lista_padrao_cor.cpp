/*
 * Looks patterns up by a linear scan, so Add can keep ids unique, and ties each colour set's life
 * to the list's hooks.
 */
#include "foundation/mov_lista_padrao_cor.h"

namespace kovra {

tRegPadraoCor* tMovListaPadraoCor::Find(int16_t id) const {
    for (tRegPadraoCor& record : *this) {
        if (record.Id == id) return &record;
    }
    return nullptr;
}

tRegPadraoCor* tMovListaPadraoCor::Add(int16_t id, std::string_view name) {
    if (tRegPadraoCor* existing = Find(id)) return existing;
    tRegPadraoCor* record = AddNew();
    record->Id = id;
    record->Name = std::string(name.substr(0, tRegPadraoCor::kNameLength));
    return record;
}

void tMovListaPadraoCor::Added(tRegPadraoCor& record) {
    // A record that arrives with a set keeps it; only an empty pointer gets a new one.
    if (!record.Cores) record.Cores = std::make_shared<tObjConjuntoCores>();
}

void tMovListaPadraoCor::Removing(tRegPadraoCor& record) {
    record.Name.clear();
    record.Cores.reset();
}

}  // namespace kovra
