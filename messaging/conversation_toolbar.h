#pragma once
// Which buttons of a conversation list's toolbar are shown and enabled, and
// which keys act: the same rules for the window and for any other front end.

#include "messaging/kovra_reg_conversa.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {

struct ConversationToolbar {
    bool Include = false;        // "&Incluir", also the "-" key
    bool Delete = false;         // "&Excluir", also the "." key
    bool ChangeSubject = false;  // "&Alterar Assunto"
    bool ChangeSubjectEnabled = false;
    bool Archive = false;   // "Arqui&var"
    bool Messages = true;   // "&Mensagens"
    bool Search = true;     // "P&rocurar"
    bool Personal = false;  // department buttons, by the user's departments
    bool Fiscal = false;
    bool Accounting = false;
    bool CurrentCompany = true;  // "Empresa Atual"
    bool Unread = false;         // "Não Lidas"
};

// archived: the list shows an archive; noNew: no conversation may be started
// here ("Notificações Recebidas"); selected: the selected row, or none.
ConversationToolbar ToolbarFor(bool archived, bool noNew, const tKovraUsuarioLogado& user,
                               const tRegKovraConversa* selected);

}  // namespace kovra
