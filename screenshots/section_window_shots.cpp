/*
 * Builds each section window on the demo data, waits until it has loaded and hands it to SaveShot.
 * One client, one user and one SectionWindowContext are shared by the three section windows, so
 * they must outlive them. The dialogs come in the middle because they draw on the lists that the
 * second active window has loaded. A failed picture is remembered in the result while the rest go
 * on, but a missing client, or data the dialogs need, ends the run early.
 */
#include "screenshots/section_window_shots.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "foundation/obj_padrao_cor.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/kovra_usuarios.h"
#include "messaging/section_manager.h"
#include "messaging/ui/secao_arquivadas_form.h"
#include "messaging/ui/conversation_list_frame.h"
#include "messaging/ui/secao_conversas_form.h"
#include "messaging/ui/section_window_context.h"
#include "messaging/ui/subject_windows.h"
#include "messaging/ui/topic_dialog.h"
#include "messaging/ui/wide_search_form.h"
#include "screenshots/demo_office.h"
#include "screenshots/shot_writer.h"
#include "uikit/colour_apply.h"

namespace kovra::screenshots {

namespace {

// The longest wait for one window; the loop ends as soon as the window has loaded.
constexpr int kLoadWaitMs = 30000;

// The demo's first user, as the login fills him.
void LogInAna(tKovraUsuarioLogado& user) {
    user.User.Key = UserKey(1);
    user.User.Name = "ANA PAULA FERREIRA";
    user.Number = "1";
    user.Departments = 7;
    user.MayArchive = true;
    for (int32_t code : {1, 2, 3, 4, 5, 9, 12})
        user.Companies.Add({code, "EMPRESA " + std::to_string(code), "", ""});
    user.CurrentCompany = {1, "EMPRESA 1", "", ""};
}

// Loading advances while events are processed, so this runs the event loop instead of sleeping. A
// timeout and a load that ended with an error text both give false.
template <typename Window>
bool WaitLoaded(Window& window) {
    QElapsedTimer clock;
    clock.start();
    window.Load();
    while (!window.Loaded() && clock.elapsed() < kLoadWaitMs)
        QCoreApplication::processEvents();
    return window.Loaded() && window.ErrorText().empty();
}

// The ids of the first two colour patterns.
std::vector<int16_t> TwoPatterns() {
    std::vector<int16_t> ids;
    const auto& patterns = PadraoCor().Patterns();
    // NodeAt counts from 1, hence the inclusive bound. With a single pattern the list has one id
    // and only one picture is made.
    for (int i = 1; i <= patterns.Count() && ids.size() < 2; ++i)
        ids.push_back(patterns.NodeAt(i)->Id);
    return ids;
}

}  // namespace

bool SaveSectionWindowScreenshots(const QString& dir, DemoOffice& office) {
    TCD* client = office.Client();
    if (client == nullptr) return false;
    tBlocoRegKovraConversasCtb sections(client);
    tKovraUsuarioLogado user;
    LogInAna(user);
    tBlocoRegKovraUsuarios users(client);
    SectionWindowContext context(*client, sections, user, users);
    bool ok = true;

    // Kept so that the windows drawn after the loop get the pattern that was current before it.
    const int16_t previous = PadraoCor().CurrentId();
    for (int16_t pattern : TwoPatterns()) {
        PadraoCor().SetCurrentId(pattern);
        QWidget host;
        host.resize(1280, 640);
        // The host owns the window and deletes it at the end of each turn.
        auto* window = new TKovraSecaoConversasForm(context, &host);
        window->resize(host.size());
        host.show();
        // The call stands before ok, so an earlier failure does not skip it.
        ok = WaitLoaded(*window) && ok;
        // Stopped because SaveShot processes events again, and a tick then could change the window
        // before its picture.
        window->Timer().stop();
        ApplyPadraoCor(&host, true, pattern, nullptr, 0);
        ok = SaveShot(host, dir, QString("TKovraSecaoConversasForm_%1").arg(pattern)) && ok;
    }
    PadraoCor().SetCurrentId(previous);

    QWidget host;
    host.resize(1280, 640);
    auto* active = new TKovraSecaoConversasForm(context, &host);
    active->resize(host.size());
    host.show();
    if (!WaitLoaded(*active)) return false;
    active->Timer().stop();
    SectionManager& messages = *active->Manager(0);

    tBlocoRegKovraAssunto subjects(client);
    if (!subjects.OpenAndLoad()) return false;
    tRegKovraConversa record;
    record.Author = user.User.Key;
    record.AuthorName = user.User.Name;
    record.Company = user.CurrentCompany;
    {
        // Each dialog lives in its own block, so it is gone before subjects is closed and active
        // deleted.
        tRegKovraConversaDadosForm topic(record, messages.FullList(), subjects, user, true, true);
        ok = SaveShot(topic, dir, "tRegKovraConversaDadosForm") && ok;
    }
    {
        TKovraAssuntosForm list(subjects);
        ok = SaveShot(list, dir, "TKovraAssuntosForm") && ok;
        tRegKovraAssunto subject;
        tKovraAssuntoDadosForm data(subject, true, subjects);
        ok = SaveShot(data, dir, "tKovraAssuntoDadosForm") && ok;
    }
    {
        tBlocoRegKovraMensagensEncontradas found(&users);
        found.CopyConversations(messages.View().View());
        found.SetSearchText("folha");
        found.WideSearch();
        TKovraResultadoProcuraForm results(found);
        ok = SaveShot(results, dir, "TKovraResultadoProcuraForm") && ok;
    }
    subjects.Close();
    // Deleting a child takes it off its parent, so host will not delete it again.
    delete active;

    QWidget archiveHost;
    archiveHost.resize(1280, 640);
    auto* archive = new TKovraSecaoConversasArquivadasForm(context, 0, &archiveHost);
    archive->resize(archiveHost.size());
    archiveHost.show();
    ok = WaitLoaded(*archive) && ok;
    ok = SaveShot(archiveHost, dir, "TKovraSecaoConversasArquivadasForm") && ok;
    return ok;
}

}  // namespace kovra::screenshots
