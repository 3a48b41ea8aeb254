#pragma once
// Archiving a conversation: its record, message table and reading table are
// copied into the section's "Arquivadas" folder (the data server takes the
// copied record into the archive table), its attachments into the folder
// where an archived conversation looks for them, and only when every copy
// succeeded is the active record deleted and are the old files removed. The
// conversation's lock is held throughout and released on every way out.
//
// Thread rules: UI thread.

#include "messaging/kovra_conversas_ctb.h"

namespace kovra {

class ProgressWindow;
class tKovraUsuarioLogado;

// Needs the user's right to archive. Every refusal and failure is shown in
// one information box. Answers whether the active record was deleted (the
// list then refreshes).
bool ArchiveConversation(tKovraSecaoConversas& section, const tKovraUsuarioLogado& user,
                         const tRegKovraConversa& conversation, ProgressWindow* window = nullptr);

}  // namespace kovra
