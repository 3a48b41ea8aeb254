/*
 * Works the toolbar out from its arguments alone: an archived list, or one that takes no new
 * conversations, loses the buttons that start or change one, while the department buttons follow
 * the user's department bits.
 */
#include "messaging/conversation_toolbar.h"

#include "foundation/file_store_codes.h"

namespace kovra {

ConversationToolbar ToolbarFor(bool archived, bool noNew, const tKovraUsuarioLogado& user,
                               const tRegKovraConversa* selected) {
    ConversationToolbar bar;
    const bool mayStart = !archived && !noNew;
    bar.Include = mayStart;
    bar.Delete = mayStart;
    bar.ChangeSubject = mayStart;
    // The null test must come first, since no row may be selected.
    bar.ChangeSubjectEnabled = mayStart && selected != nullptr && selected->Author == user.User.Key;
    bar.Archive = !archived && user.MayArchive;
    bar.Personal = (user.Departments & DepartmentBit(1)) != 0;
    bar.Fiscal = (user.Departments & DepartmentBit(2)) != 0;
    bar.Accounting = (user.Departments & DepartmentBit(3)) != 0;
    bar.Unread = !archived;
    return bar;
}

}  // namespace kovra
