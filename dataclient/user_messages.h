#pragma once
// The data client's few words with the user, all through the process's message
// port: errors are "shown as an error", the reply time-out is "asked".

#include <string>

namespace kovra::client_messages {

void ShowError(const std::string& text);
void ShowInformation(const std::string& text);
// A yes/no confirmation; true for yes.
bool Ask(const std::string& text);

}  // namespace kovra::client_messages
