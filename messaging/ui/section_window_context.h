#pragma once
// What the section windows need from the program: the process-wide core
// objects (the data client, the sections, the logged-in user, the messaging
// users table) and the hooks into the main window. The program fills one
// and keeps it alive while a section window is open.
//
// Thread rules: UI thread.

#include <cstdint>
#include <functional>

#include "messaging/kovra_conversa.h"

namespace kovra {

class TCD;
class tBlocoRegKovraConversasCtb;
class tBlocoRegKovraUsuarios;
class tKovraIndicadorUtilizacao;
class tKovraUsuarioLogado;
class SectionManager;
class DesktopNotifier;

struct SectionWindowContext {
    SectionWindowContext(TCD& client, tBlocoRegKovraConversasCtb& sections,
                         tKovraUsuarioLogado& user, tBlocoRegKovraUsuarios& users)
        : Client(client), Sections(sections), User(user), Users(users) {}

    TCD& Client;
    tBlocoRegKovraConversasCtb& Sections;
    tKovraUsuarioLogado& User;
    tBlocoRegKovraUsuarios& Users;
    tKovraIndicadorUtilizacao* Usage = nullptr;

    // Opens the conversation window on a row of a list, positioned at the
    // message when above 0. Empty: "&Mensagens" opens nothing.
    std::function<void(SectionManager& list, const tRegKovraConversa& row, int32_t message)>
        OpenConversation;
    // The open conversation of a list fetches its new messages (each tick).
    std::function<void(SectionManager& list)> RefreshOpenConversation;
    // The section window is going: the main window has none open.
    std::function<void()> Closed;
    // Where notices of new messages go while the program is not active
    // (none: no notices), and whether the program is active now (empty:
    // whether any of its windows is active).
    DesktopNotifier* Notifier = nullptr;
    std::function<bool()> ProgramActive;
    // The icon's number changed (0: the plain icon); the windows have drawn
    // it on their top-level window already.
    std::function<void(int32_t total)> BadgeChanged;
};

}  // namespace kovra
