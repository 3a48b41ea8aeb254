/*
 * Posts three messages as two different users into the first conversation of a loaded section
 * list, then renders the conversation window, two dialogs and the emoji chooser as PNG files. The
 * section form has to finish loading first, because the conversation row and its table come from
 * it. Each post goes through a manager of its own, and one more manager, opened after the posts,
 * feeds the conversation window and the reply dialog. A failed shot lowers the result but does not
 * stop the ones after it.
 */
#include "screenshots/conversation_shots.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "foundation/obj_padrao_cor.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_gerente_conversa.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/kovra_usuarios.h"
#include "messaging/section_manager.h"
#include "messaging/ui/attachment_dialog.h"
#include "messaging/ui/conversation_form.h"
#include "messaging/ui/emoji_chooser.h"
#include "messaging/ui/message_dialog.h"
#include "messaging/ui/message_manager_frame.h"
#include "messaging/ui/secao_conversas_form.h"
#include "messaging/ui/section_window_context.h"
#include "screenshots/demo_office.h"
#include "screenshots/shot_writer.h"
#include "uikit/colour_apply.h"
#include "uikit/qt_text.h"

namespace kovra::screenshots {

namespace {

constexpr int kLoadWaitMs = 30000;

// Fills the user record by hand, with no password and no call to the server. The number gives the
// key and, as text, Number: 4 becomes UserKey(4) and "4".
void LogIn(tKovraUsuarioLogado& user, int32_t number, const char* name) {
    user.User.Key = UserKey(number);
    user.User.Name = name;
    user.Number = std::to_string(number);
    user.Departments = 7;
    user.CurrentCompany = {1, "EMPRESA 1", "", ""};
}

// One desk's post into the conversation.
int32_t PostAs(TCD& client, tBlocoRegKovraConversa& table, tBlocoRegKovraConversaLock& locks,
               const tRegKovraConversa& row, const tKovraUsuarioLogado& user,
               const std::function<void(tKovraMensagemIndividual&)>& fill, int32_t replyTo) {
    // The user, table, row and modes are all set before Open. Each call has its own manager, so
    // posts by Ana and Daniel do not share a logged user. The answer is 0 when the conversation
    // does not open or its messages do not load.
    tKovraGerenteConversa writer(&client);
    writer.SetUser(user);
    writer.SetConversationTable(table, locks);
    writer.SetConversation(row);
    writer.SetModes(false, false);
    if (!writer.Open() || !writer.LoadMessages()) return 0;
    const int32_t number = writer.Post(
        [&](tKovraMensagemIndividual& m) {
            fill(m);
            return true;
        },
        replyTo);
    writer.Close();
    return number;
}

// Ids of the first two colour patterns, or fewer when the list is shorter. NodeAt counts from 1,
// so with five patterns the loop takes nodes 1 and 2 and stops at i = 3, when ids already holds
// two.
std::vector<int16_t> TwoPatterns() {
    std::vector<int16_t> ids;
    const auto& patterns = PadraoCor().Patterns();
    for (int i = 1; i <= patterns.Count() && ids.size() < 2; ++i)
        ids.push_back(patterns.NodeAt(i)->Id);
    return ids;
}

// Several rounds, because handling one event (a show or a resize) can post others, such as layout
// requests and repaints, that a single round may leave waiting.
void Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

}  // namespace

bool SaveConversationScreenshots(const QString& dir, DemoOffice& office) {
    TCD* client = office.Client();
    if (client == nullptr) return false;
    tBlocoRegKovraConversasCtb sections(client);
    tKovraUsuarioLogado ana;
    LogIn(ana, 1, "ANA PAULA FERREIRA");
    tKovraUsuarioLogado daniel;
    LogIn(daniel, 4, "DANIEL SOUZA");
    tBlocoRegKovraUsuarios users(client);
    SectionWindowContext context(*client, sections, ana, users);

    QWidget host;
    auto* active = new TKovraSecaoConversasForm(context, &host);
    host.resize(1280, 640);
    host.show();
    QElapsedTimer clock;
    clock.start();
    active->Load();
    // Loading finishes through events, so they are pumped here until the form reports it or 30
    // seconds pass. On the early returns the host deletes the form as its child.
    while (!active->Loaded() && clock.elapsed() < kLoadWaitMs)
        QCoreApplication::processEvents();
    if (!active->Loaded()) return false;
    // Events keep running during the shots below; with the timer stopped, it cannot fire in the
    // middle of them while list and table are in use.
    active->Timer().stop();
    SectionManager& list = *active->Manager(0);
    if (list.FullList().Count() == 0) return false;
    // A copy, so the row stays as it is whatever the posts do to the list.
    const tRegKovraConversa row = list.FullList().Entry(0);
    tBlocoRegKovraConversa& table = list.FullList();
    tBlocoRegKovraConversaLock& locks = list.Section().Locks(false);

    // The number of this message is kept: the second post replies to it, and so does the message
    // dialog further down.
    const int32_t first = PostAs(
        *client, table, locks, row, daniel,
        [](tKovraMensagemIndividual& m) {
            m.Text = "Recebi a folha. Segue a planilha de horas extras\r\ne o recibo assinado.";
            m.LeadingIcon = 203;
            // The contents are filler and only give the attachments sizes of different magnitude:
            // 48300 bytes, 1023 bytes (one short of 1 KiB) and 2 * 1024 * 1024 = 2097152 bytes.
            m.Attachments.AddContent("horas_extras.xls", std::string(48300, 'x'));
            m.Attachments.AddContent("recibo_assinado.pdf", std::string(1023, 'r'));
            m.Attachments.AddContent("fotos_ponto.zip", std::string(2 * 1024 * 1024, 'z'));
        },
        0);
    PostAs(
        *client, table, locks, row, ana,
        [](tKovraMensagemIndividual& m) {
            m.Text = "Obrigada, Daniel! Confiro ainda hoje.";
            m.LeadingIcon = 105;
            m.TrailingIcon = 1;
        },
        first);
    PostAs(
        *client, table, locks, row, ana,
        [](tKovraMensagemIndividual& m) {
            m.Text = "A guia do FGTS est\xE1 na biblioteca de arquivos.";
            m.LeadingIcon = 229;
            m.TrailingIcon = 230;
            m.FileLink = "FGTS - Guia de Recolhimento 05/2025";
        },
        0);

    // Opened only now, so that LoadMessages runs after the three posts.
    tKovraGerenteConversa conversation(client);
    conversation.SetUser(ana);
    conversation.SetConversationTable(table, locks);
    conversation.SetConversation(row);
    conversation.SetModes(false, false);
    if (!conversation.Open() || !conversation.LoadMessages()) return false;
    bool ok = true;
    // The current pattern is shared by the whole program, so it is remembered here and restored
    // after the loop.
    const int16_t previous = PadraoCor().CurrentId();
    for (int16_t pattern : TwoPatterns()) {
        PadraoCor().SetCurrentId(pattern);
        tKovraConversaForm form(context, conversation, 0, {}, nullptr);
        form.resize(1000, 760);
        form.show();
        Settle();
        // The form is laid out before the colours are applied, and the second Settle lets the
        // repaints happen before the grab. The pattern id ends the file name, so id 3 gives
        // tKovraConversaForm_3.
        ApplyPadraoCor(&form, true, pattern, nullptr, 0);
        Settle();
        ok = SaveShot(form, dir, QString("tKovraConversaForm_%1").arg(pattern)) && ok;
    }
    PadraoCor().SetCurrentId(previous);

    MessagePage page;
    page.Client = client;
    // The page holds plain pointers into the conversation, which therefore stays open until the
    // dialog is gone.
    page.Messages = &conversation.Messages();
    page.Readings = &conversation.Readings();
    page.Users = &users;
    page.Viewer = ana.User.Key;
    {
        tKovraMensagemIndividual reply;
        conversation.Messages().PrepareMessage(reply, first);
        tKovraMensagemIndividualDadosForm dialog(reply, page, nullptr);
        ok = SaveShot(dialog, dir, "tKovraMensagemIndividualDadosForm") && ok;
    }
    {
        // Declared before the dialog, so the folder and its two files outlive it and are removed
        // when the block ends.
        QTemporaryDir files;
        QStringList paths;
        for (const char* name : {"balancete_maio.pdf", "notas_fiscais.xls"}) {
            QFile file(files.filePath(name));
            if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(35000, 'n'));
            paths << file.fileName();
        }
        tKovraMensagemIndividual message;
        tKovraAnexosDadosForm dialog(message, nullptr);
        dialog.AddFiles(paths);
        ok = SaveShot(dialog, dir, "tKovraAnexosDadosForm") && ok;
    }
    // The shared instance, not owned here, so it is not deleted.
    tFormBlueEmojisSelect& chooser = tFormBlueEmojisSelect::Instance();
    chooser.setWindowTitle(
        ToQString("\xCD"
                  "cone de Abertura"));
    chooser.Prepare();
    ok = SaveShot(chooser, dir, "tFormBlueEmojisSelect") && ok;
    conversation.Close();
    // Comes after Close because the conversation works on the table of this form's manager.
    // Deleting the form also takes it off the host, which then does not delete it again.
    delete active;
    return ok;
}

}  // namespace kovra::screenshots
