/*
 * Wires up the environments once, when the set is built, and afterwards only hands out references
 * into its own array.
 */
#include "foundation/obj_conjunto_cores.h"

namespace kovra {

tObjConjuntoCores::tObjConjuntoCores() {
    // The parent pointer aims inside the same array, so it stays valid for the set's life; copying
    // is disabled, which protects it.
    environments_[1].SetParent(&environments_[0]);
    FillAlertScheme(environments_[4]);
}

tObjAmbienteCores& tObjConjuntoCores::Environment(int number) {
    const bool known = number >= 1 && number < kEnvironments;
    return environments_[known ? static_cast<std::size_t>(number) : 0];
}

const tObjAmbienteCores& tObjConjuntoCores::Environment(int number) const {
    return const_cast<tObjConjuntoCores*>(this)->Environment(number);
}

void FillAlertScheme(tObjAmbienteCores& environment) {
    environment.SetRgb(cor::Background, 0x500000);
    for (int slot : {2, 4, 6, 8, 9, 10, 38, 41, 42})
        environment.SetRgb(slot, 0xFF0000);
    for (int slot : {3, 5, 21, 37, 39})
        environment.SetRgb(slot, 0xFFFFFF);
    for (int slot : {30, 36})
        environment.SetRgb(slot, 0x700000);
}

}  // namespace kovra
