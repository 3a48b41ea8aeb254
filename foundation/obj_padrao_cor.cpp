/*
 * Fills the pattern list on construction and resolves the current id at each request, so a changed
 * choice shows at the next read. Construction does not read the settings; LoadChoice has to be
 * called for that.
 */
#include "foundation/obj_padrao_cor.h"

#include "foundation/colour_pattern_builds.h"
#include "foundation/obj_registro.h"

namespace kovra {

tObjPadraoCor::tObjPadraoCor() {
    for (const BuiltInPattern& pattern : BuiltInPatterns()) {
        tRegPadraoCor* entry = patterns_.Add(pattern.Id, pattern.Name);
        pattern.Build(*entry->Cores);
    }
}

void tObjPadraoCor::LoadChoice() {
    currentId_ = 1;
    tObjRegistro registry;
    if (!registry.OpenExisting()) return;
    currentId_ = static_cast<int16_t>(registry.ReadInteger(kChoiceValue, 1));
}

bool tObjPadraoCor::SaveChoice() const {
    tObjRegistro registry;
    if (!registry.Open()) return false;
    return registry.WriteInteger(kChoiceValue, currentId_);
}

const tRegPadraoCor* tObjPadraoCor::CurrentPattern() const {
    // An unknown id is bypassed, not corrected: currentId_ keeps it.
    if (const tRegPadraoCor* entry = patterns_.Find(currentId_)) return entry;
    return patterns_.NodeAt(1);
}

const tRegPadraoCor* tObjPadraoCor::PatternOrCurrent(int id) const {
    // Checked before narrowing, since 65537 would turn into 1 and match the wrong pattern.
    if (id > 0 && id <= INT16_MAX) {
        if (const tRegPadraoCor* entry = patterns_.Find(static_cast<int16_t>(id))) return entry;
    }
    return CurrentPattern();
}

const tObjAmbienteCores& tObjPadraoCor::Environment(int number) const {
    return CurrentPattern()->Cores->Environment(number);
}

tObjPadraoCor& PadraoCor() {
    static tObjPadraoCor holder;
    return holder;
}

}  // namespace kovra
