#pragma once

// The six button sets of the message dialog, left to right. A button whose
// result is Ok or Cancel closes the dialog with it; the confirming button of
// set 3 does not close: it disables itself and enables the next button.
//
//   0 "&Ok"                                   Show
//   1 "&SIM" / "&Não"                         Ask
//   2 "&NÃO" / "&Sim"                         AskWithCare
//   3 "&NÃO" / "&Confirmação" / "&Sim"        AskWithCare, double check
//   4 "&OK" / "&Cancelar"
//   5 "&CANCELAR" / "&Ok"

#include <string>
#include <vector>

namespace kovra {

enum class MessageButtonResult { Ok, Cancel, Confirm };

struct MessageButton {
    std::string Caption;  // cp1252, with its "&" mnemonic
    MessageButtonResult Result = MessageButtonResult::Ok;
    bool IsDefault = false;
    bool IsCancelKey = false;
    bool StartsDisabled = false;
};

inline constexpr int kMessageButtonSets = 6;

// Sets outside 0..5 answer set 0.
const std::vector<MessageButton>& MessageButtonSet(int set);

}  // namespace kovra
