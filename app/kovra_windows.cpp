#include "app/kovra_windows.h"

#include <QApplication>
#include <optional>
#include <string>

#include "app/file_store_session.h"
#include "app/kovra_program.h"
#include "app/main_form.h"
#include "filestore/ui/file_store_windows.h"
#include "messaging/kovra_gerente_conversa.h"
#include "messaging/kovra_mensagem_individual.h"
#include "messaging/message_rules.h"
#include "messaging/ui/conversation_form.h"
#include "messaging/ui/icon_badge.h"
#include "messaging/ui/section_windows.h"
#include "uikit/colour_apply.h"

namespace kovra {

namespace {

// The section windows and the lists in them take environment 0.
constexpr int kSectionEnvironment = 0;

}  // namespace

KovraWindows::KovraWindows(TMainForm& form, KovraProgram& program)
    : form_(form),
      program_(program),
      sections_(program.Client(), program.Sections(), program.User(), program.Users()) {
    sections_.Notifier = &notifier_;
    sections_.Closed = [this] { shownKind_ = -1; };
    sections_.BadgeChanged = [](int32_t total) { ShowLauncherCount(total); };
    form.OpenSection = [this](TMainForm& host, int kind) { OpenSection(host, kind); };
    form.OpenLibrary = [this](TMainForm& host) { OpenLibrary(host); };
    InstallConversationWindow(sections_, ConversationHooks());
    SetAttachmentSizeLimit(StoredAttachmentSizeLimit());
    InstallTransferWindows();
}

// The section window goes first: it reaches the context while it closes.
KovraWindows::~KovraWindows() {
    delete form_.CurrentSectionWindow();
    form_.OpenSection = nullptr;
    form_.OpenLibrary = nullptr;
}

// One section window at a time: asking again for the one shown keeps it.
void KovraWindows::OpenSection(TMainForm& form, int kind) {
    if (form.CurrentSectionWindow() != nullptr && kind == shownKind_) {
        form.CurrentSectionWindow()->raise();
        return;
    }
    QWidget* window =
        kind == TMainForm::kActiveSections
            ? CreateActiveSectionsWindow(sections_, nullptr)
            : CreateArchivedSectionWindow(sections_, kind - TMainForm::kMessagesArchive, nullptr);
    ApplyPadraoCor(window, true, 0, nullptr, kSectionEnvironment, program_.Patterns());
    form.ShowSectionWindow(window);
    shownKind_ = kind;
}

// The current company's library. The office user at the keyboard is the
// logged-in user; postings are announced in "Anúncios".
void KovraWindows::OpenLibrary(TMainForm& form) {
    FileStoreSession session(program_);
    if (!session.Ready()) return;
    OpenCompanyLibraryWindow(session.Context(), program_.User().CurrentCompany.Code, &form);
}

// The key button fills the message from the chosen stored file; a file link
// opens the download window of its stored file.
ConversationWindowHooks KovraWindows::ConversationHooks() {
    ConversationWindowHooks hooks;
    hooks.EditKeyMessage = [this](tKovraGerenteConversa& conversation,
                                  tKovraMensagemIndividual& message) {
        FileStoreSession session(program_);
        if (!session.Ready()) return false;
        const std::optional<FileLinkMessage> chosen = OpenKeyDialog(
            session.Context(), conversation.FileStore(), QApplication::activeWindow());
        if (!chosen) return false;
        message.Text = chosen->Text;
        message.FileLink = chosen->Link;
        message.LeadingIcon = chosen->LeadingIcon;
        message.TrailingIcon = chosen->TrailingIcon;
        return true;
    };
    hooks.OpenFileLink = [this](tKovraGerenteConversa& conversation, const std::string& link) {
        if (conversation.FileStore() == nullptr) return;
        FileStoreSession session(program_);
        if (!session.Ready()) return;
        OpenDownloadFromLink(session.Context(), *conversation.FileStore(), link,
                             QApplication::activeWindow());
    };
    return hooks;
}

}  // namespace kovra
