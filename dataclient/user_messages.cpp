/*
 * Forwards each call to the current InterimMessages object, looked up anew every time, with 'E'
 * marking errors and 'I' information.
 */
#include "dataclient/user_messages.h"

#include "dataclient/interim_messages.h"

namespace kovra::client_messages {

void ShowError(const std::string& text) {
    InterimMessages::Current().Show('E', text);
}

void ShowInformation(const std::string& text) {
    InterimMessages::Current().Show('I', text);
}

bool Ask(const std::string& text) {
    return InterimMessages::Current().Ask(text);
}

}  // namespace kovra::client_messages
