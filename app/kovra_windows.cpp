/*
 * Connects the main window's requests for a section or the library to the code that creates those
 * windows. The constructor installs callbacks that capture this object, and the destructor removes
 * them from the form. Section windows share one context that lives as long as this object, while
 * the library gets tables, generator and context made for a single call.
 */
#include "app/kovra_windows.h"

#include <optional>

#include "app/kovra_program.h"
#include "app/main_form.h"
#include "filestore/qd_arquivos_diversos_idf.h"
#include "filestore/ui/file_store_windows.h"
#include "messaging/kovra_assunto.h"
#include "messaging/kovra_gerador_conversa.h"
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
    // Marks that no section window is shown, so the next request for the same kind builds a new
    // one.
    sections_.Closed = [this] { shownKind_ = -1; };
    sections_.BadgeChanged = [](int32_t total) { ShowLauncherCount(total); };
    form.OpenSection = [this](TMainForm& host, int kind) { OpenSection(host, kind); };
    form.OpenLibrary = [this](TMainForm& host) { OpenLibrary(host); };
    InstallTransferWindows();
}

// The section window goes first: it reaches the context while it closes.
KovraWindows::~KovraWindows() {
    // With no section window shown this deletes a null pointer, which does nothing.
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
    // Archive kinds count up from kMessagesArchive, so the subtraction gives a zero-based archive
    // number: kMessagesArchive itself gives 0, the kind after it 1.
    QWidget* window =
        kind == TMainForm::kActiveSections
            ? CreateActiveSectionsWindow(sections_, nullptr)
            : CreateArchivedSectionWindow(sections_, kind - TMainForm::kMessagesArchive, nullptr);
    ApplyPadraoCor(window, true, 0, nullptr, kSectionEnvironment, program_.Patterns());
    form.ShowSectionWindow(window);
    // Stored after the window is shown: if showing it closes the previous one, Closed writes -1
    // here and would wipe out a kind stored earlier.
    shownKind_ = kind;
}

// The current company's library. The office user at the keyboard is the
// logged-in user; postings are announced in "Anúncios".
void KovraWindows::OpenLibrary(TMainForm& form) {
    TCD& client = program_.Client();
    tBlocoRegQdArquivosDiversosIdf identifiers(&client);
    if (!identifiers.OpenChecked(true)) return;
    tBlocoRegKovraAssunto subjects(&client);
    if (!subjects.OpenAndLoad()) {
        // The identifiers are already open at this point, so this exit has to close them itself.
        identifiers.Close();
        return;
    }
    tKovraUsuarioLogado& user = program_.User();
    tKovraGeradorConversa generator(program_.Sections(), user,
                                    tBlocoRegKovraConversasCtb::kAnnouncements, &subjects,
                                    &identifiers);
    const tArqDivUsuarioAtual office{OfficeUserNumber(user), "", user.User.Name};
    FileStoreWindowContext context(client, identifiers, &office);
    context.Announcer = &generator;
    context.OfficeWorkstation = client.Installation().OfficeWorkstation;
    context.Subjects = [&subjects](int32_t code) -> std::optional<tArqDivAssunto> {
        const auto found = subjects.FindCode(code);
        if (!found) return std::nullopt;
        return tArqDivAssunto{found->Text, found->Department, found->Periodicity};
    };
    // The context refers to local objects, and its Subjects callback captures one by reference.
    // The window must therefore be finished with them when this call returns, since the tables are
    // closed right after it.
    OpenCompanyLibraryWindow(context, user.CurrentCompany.Code, &form);
    subjects.Close();
    identifiers.Close();
}

}  // namespace kovra
