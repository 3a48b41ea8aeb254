/*
 * Keeps the dialog's button sets in one table, built on the first call and handed out by const
 * reference.
 */
#include "foundation/message_buttons.h"

namespace kovra {

namespace {

using R = MessageButtonResult;

MessageButton Button(const char* caption, R result, bool isDefault = false,
                     bool isCancelKey = false, bool startsDisabled = false) {
    return MessageButton{caption, result, isDefault, isCancelKey, startsDisabled};
}

}  // namespace

const std::vector<MessageButton>& MessageButtonSet(int set) {
    // A row's place is its set number, so rows must not be reordered. Raise kMessageButtonSets
    // when adding one: surplus rows do not compile, and missing ones would be empty sets.
    static const std::vector<MessageButton> sets[kMessageButtonSets] = {
        {Button("&Ok", R::Ok, true, true)},
        {Button("&SIM", R::Ok, true), Button("&N\xE3o", R::Cancel, false, true)},
        {Button("&N\xC3O", R::Cancel, true, true), Button("&Sim", R::Ok)},
        {Button("&N\xC3O", R::Cancel, true, true), Button("&Confirma\xE7\xE3o", R::Confirm),
         Button("&Sim", R::Ok, false, false, true)},
        {Button("&OK", R::Ok, true), Button("&Cancelar", R::Cancel, false, true)},
        {Button("&CANCELAR", R::Cancel, true, true), Button("&Ok", R::Ok)},
    };
    // Both -1 and 6 fall back to set 0.
    return sets[set >= 0 && set < kMessageButtonSets ? set : 0];
}

}  // namespace kovra
