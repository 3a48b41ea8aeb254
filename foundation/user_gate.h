#pragma once
// The one rule every writer keeps: nothing is stored for nobody. A window
// may outlive its user (a logout, a login of someone else), so the writers of
// the core ask here before they store anything, and refuse with the system's
// text when no user is logged in.
//
// Thread rules: UI thread (the message port).

#include "foundation/message_port.h"

namespace kovra {

inline constexpr const char* kUserNotLoggedIn = "Usu\xE1rio ainda n\xE3o Logado.";

// True when a user is logged in; otherwise shows kUserNotLoggedIn as
// information and answers false.
inline bool RequireLoggedUser(bool loggedIn) {
    if (!loggedIn) ShowInformation(kUserNotLoggedIn);
    return loggedIn;
}

}  // namespace kovra
