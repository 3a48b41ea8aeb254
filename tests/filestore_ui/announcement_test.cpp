// An office workstation posts a document through the posting window with the
// conversation generator attached: the subject is checked, and the
// announcement with the stored file's key appears in "Anúncios" on a
// workstation of the company, whose reader downloads it by that key.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "filestore/file_link.h"
#include "filestore/ui/file_store_window_context.h"
#include "filestore/ui/postagem_form.h"
#include "messaging/kovra_assunto.h"
#include "messaging/kovra_gerador_conversa.h"
#include "tests/messaging_search/office_session.h"

namespace kovra::testing_support {
namespace {

// One document travels from an office workstation to a workstation of this company. The posting
// form stores the file and, through the generator attached to its context, writes an announcement
// whose link is the stored file's key. A second session then finds the announcement, takes the key
// from its message and downloads the content. The two sessions have separate clients, so what the
// reader sees must have passed through the server.
constexpr int32_t kCompany = 2;

class PostingAnnouncement : public OfficeTest {
  protected:
    static void Type(QWidget* window, const char* field, const QString& text) {
        auto* edit = window->findChild<QLineEdit*>(field);
        edit->setText(text);
        // Setting the text from code does not emit editingFinished, so it is raised by hand to
        // make the form handle the field as if a person had left it.
        emit edit->editingFinished();
    }
    static void Press(QWidget* window, const char* button) {
        QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
    }
};

TEST_F(PostingAnnouncement, TheAnnouncementReachesTheCompanysWorkstation) {
    OfficeSession& ana = Add(1, "ANA PAULA FERREIRA", kCompany);
    tBlocoRegQdArquivosDiversosIdf identifiers(&ana.client);
    ASSERT_TRUE(identifiers.OpenChecked(true));
    tBlocoRegQdArquivosDiversosStore store(&ana.client);
    store.SetCompany(kCompany);
    ASSERT_TRUE(store.OpenChecked(true));
    tBlocoRegKovraAssunto subjects(&ana.client);
    ASSERT_TRUE(subjects.OpenAndLoad());
    tKovraGeradorConversa generator(ana.sections, ana.user,
                                    tBlocoRegKovraConversasCtb::kAnnouncements, &subjects,
                                    &identifiers);
    const tArqDivUsuarioAtual office{1, "11122233344", "ANA PAULA FERREIRA"};
    FileStoreWindowContext context(ana.client, identifiers, &office);
    context.Announcer = &generator;
    context.OfficeWorkstation = true;
    // Translates a subject into the form's own type. An unknown code gives nullopt, which the form
    // reports as a subject not found. The block is captured by reference and must outlive the
    // context.
    context.Subjects = [&subjects](int32_t code) -> std::optional<tArqDivAssunto> {
        const auto found = subjects.FindCode(code);
        if (!found) return std::nullopt;
        return tArqDivAssunto{found->Text, found->Department, found->Periodicity};
    };

    const std::filesystem::path file = ana.folder.Path() / "das-junho.pdf";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // form reads it.
    std::ofstream(file, std::ios::binary) << "%PDF guia de junho";
    TQdArqDivPostagemForm form(context, store, {}, TQdArqDivPostagemForm::Kind::kPosting);
    form.show();
    form.SelectFile(file);
    // The same button first leaves the file step and later submits the data, so it is pressed once
    // before the fields are filled.
    Press(&form, "continuar");
    Type(&form, "identificador", "1001");
    Type(&form, "ano", "2025");
    Type(&form, "mes", "6");
    // An unknown subject must be refused with the form still open. After that just this field is
    // typed again, and the other values are kept.
    Type(&form, "assunto", "999");
    Press(&form, "continuar");
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:Assunto Kovra n\xE3o encontrado.\r"});
    messages.Clear();
    Type(&form, "assunto", "1001");
    Press(&form, "continuar");
    ASSERT_EQ(form.result(), QDialog::Accepted) << messages.Texts().front();
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
    const tRegQdArquivosDiversosStore& posted = form.Record();
    // The posted record itself notes that it was announced, and by user 1, the number given in the
    // office user above.
    EXPECT_GT(posted.DataAnuncio, 0);
    EXPECT_EQ(posted.UsuarioAnuncio, 1);

    // A workstation of the company sees the announcement and follows its link.
    OfficeSession& reader = Add(2, "BRUNO CARVALHO", kCompany);
    auto announcements = reader.LoadSection(tBlocoRegKovraConversasCtb::kAnnouncements);
    std::vector<tRegKovraConversa> found;
    for (int32_t i = 0; i < announcements->Count(); ++i) {
        // The key pads its parts with zeros: 001001 for the 1001 typed above, 000002 for the
        // company and 20250600 for June 2025. The rest of the key is not fixed, so the search uses
        // the beginning.
        if (announcements->Entry(i).Key.starts_with("$ANC$_001001_000002_20250600_")) {
            found.push_back(announcements->Entry(i));
        }
    }
    // Exactly one is required: a second would mean a double announcement, and with none the access
    // to the first element below would be invalid.
    ASSERT_EQ(found.size(), 1u);
    auto posts = reader.LoadMessages(tBlocoRegKovraConversasCtb::kAnnouncements, found[0].Key);
    ASSERT_EQ(posts->Count(), 1);
    EXPECT_EQ(posts->Message(0)->FileLink, posted.Key);

    tBlocoRegQdArquivosDiversosIdf readerIdentifiers(&reader.client);
    ASSERT_TRUE(readerIdentifiers.OpenChecked(true));
    tBlocoRegQdArquivosDiversosStore readerStore(&reader.client);
    readerStore.SetCompany(kCompany);
    // The entries are not loaded, so the link has to be resolved by reading the key from the
    // server.
    ASSERT_TRUE(readerStore.OpenChecked(false));
    auto linked = FindLinkedFile(readerStore, readerIdentifiers, posts->Message(0)->FileLink);
    ASSERT_TRUE(linked);
    std::string bytes;
    std::string error;
    ASSERT_TRUE(readerStore.Download(*linked, &bytes, error)) << error;
    EXPECT_EQ(bytes, "%PDF guia de junho");
    subjects.Close();
}

}  // namespace
}  // namespace kovra::testing_support
