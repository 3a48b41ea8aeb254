// Posting a document from an office workstation in two steps: each check's
// message keeps the window open, and the stored file reaches the server with
// its content; "Alterar Upload" keeps the key.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "filestore/ui/postagem_form.h"
#include "filestore/ui/store_data_panel.h"
#include "tests/filestore_ui/windows_fixture.h"

namespace kovra::testing_support {
namespace {

// Fills in the posting form as a user would and follows the file from a local folder to the
// office's storage. LocalFile() provides the file, Type() and Press() work the fields and buttons,
// and the message list shows which check stopped the form. A new posting passes through step 1
// (the file) and step 2 (its data), and the same button first continues and then saves. Changing
// an upload uses a separate "ok" button. The context needs its user before the form is used, since
// the posted record carries that user's id.
constexpr int32_t kCompany = 2;

class PostingWindow : public WindowsFixture {
  protected:
    // The stream is a temporary, so the file is flushed and closed at the end of that statement,
    // before the path is handed out. Binary mode keeps the byte count exact.
    std::filesystem::path LocalFile(const std::string& name, const std::string& bytes) {
        const auto file = downloads / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    // setText() does not emit editingFinished, so it is emitted by hand. Without it, whatever the
    // form does when a field is left would not happen.
    void Type(QWidget* window, const char* field, const QString& text) {
        auto* edit = Child<QLineEdit>(window, field);
        edit->setText(text);
        emit edit->editingFinished();
    }
    void Press(QWidget* window, const char* button) {
        QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
    }
    // A member, not a local, because the context keeps a pointer to it. It hides the fixture's
    // member of the same name.
    tArqDivUsuarioAtual office{1, "11122233344", "ANA PAULA FERREIRA"};
};

TEST_F(PostingWindow, PostsInTwoStepsAfterEachCheck) {
    Open(kCompany);
    context->User = &office;
    context->OfficeWorkstation = true;
    const int32_t before = store->Count();
    TQdArqDivPostagemForm form(*context, *store, {}, TQdArqDivPostagemForm::Kind::kPosting);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Quadrel : Arquivos Diversos : Postagem");
    EXPECT_FALSE(Child<QPushButton>(&form, "retornar")->isVisible());

    Press(&form, "continuar");
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"E:Arquivo n\xE3o Carregado."});
    EXPECT_EQ(form.Step(), 1);

    form.SelectFile(LocalFile("balancete.xlsx", "planilha de junho"));
    // "planilha de junho" is 17 bytes long: 8 + 1 + 2 + 1 + 5.
    EXPECT_TRUE(Child<QLabel>(&form, "informacao")->text().contains("Tamanho em Bytes : 17"));
    Press(&form, "continuar");
    ASSERT_EQ(form.Step(), 2);
    EXPECT_EQ(Child<QPushButton>(&form, "continuar")->text(), "&Gravar");
    EXPECT_TRUE(Child<QPushButton>(&form, "retornar")->isVisible());

    struct Case {
        const char* identifier;
        const char* year;
        const char* month;
        const char* message;
    };
    // Each case breaks one rule. With everything blank the identifier and the description are
    // reported, but not the empty year and month. A month without a year is refused, and so is
    // month 13.
    for (const Case& c : {Case{"", "", "",
                               "E:Identificador n\xE3o informado ou inv\xE1lido.\r"
                               "Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\r"},
                          Case{"1002", "", "6",
                               "E:Ano de Refer\xEAncia n\xE3o informado ou "
                               "inv\xE1lido.\r"},
                          Case{"1002", "2025", "13",
                               "E:M\xEAs de Refer\xEAncia n\xE3o informado "
                               "ou inv\xE1lido.\r"}}) {
        // Each turn compares the whole list, so the previous turn's message has to go first.
        messages.Clear();
        Type(&form, "identificador", c.identifier);
        Type(&form, "ano", c.year);
        Type(&form, "mes", c.month);
        Press(&form, "continuar");
        EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{c.message}) << c.identifier;
        EXPECT_TRUE(form.isVisible());
    }
    // None of the refused attempts may have stored a record.
    EXPECT_EQ(store->Count(), before);

    messages.Clear();
    // Only the month is corrected: identifier 1002 and year 2025 are still in the fields from the
    // last case.
    Type(&form, "mes", "6");
    Press(&form, "continuar");
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const tRegQdArquivosDiversosStore& posted = form.Record();
    EXPECT_EQ(posted.ArquivoId, 1002);
    // Never typed in this test: the description comes from identifier 1002.
    EXPECT_EQ(posted.Descricao, "Balancete Mensal");
    EXPECT_EQ(posted.UsuarioId, 1);
    EXPECT_EQ(store->Count(), before + 1);
    // The folder is the company number padded to four digits, so company 2 gives 0002.
    EXPECT_EQ(OfficeFile("ARQUIVOSDIVERSOS\\0002\\" + StoredFileName(posted)), "planilha de junho");
    // The stored name takes its extension from the local file, balancete.xlsx.
    EXPECT_TRUE(StoredFileName(posted).ends_with(".xlsx"));
}

TEST_F(PostingWindow, ChangeUploadKeepsTheKeyAndNeedsANewFile) {
    Open(kCompany);
    constexpr const char* kDasKey = "1001__20250500_20250603101500000";
    context->User = &office;
    const auto das = store->Entry(store->PositionOfKey(kDasKey));
    TQdArqDivPostagemForm form(*context, *store, das, TQdArqDivPostagemForm::Kind::kChangeUpload);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Quadrel : Arquivos Diversos : Alterar Arquivo j\u00E1 Postado");
    // The identifier is the first part of the key, and the key must not change here.
    EXPECT_TRUE(Child<QLineEdit>(&form, "identificador")->isReadOnly());
    EXPECT_FALSE(Child<QLineEdit>(&form, "dia")->isVisible());
    Press(&form, "ok");
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:Novo Arquivo n\xE3o Carregado.\r"});
    messages.Clear();
    form.SelectFile(LocalFile("das-corrigido.pdf", "%PDF corrigido"));
    Press(&form, "ok");
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
    // A new key would break links already sent for this file.
    EXPECT_EQ(form.Record().Key, kDasKey);
    tRegQdArquivosDiversosStore linked;
    // Reads the record again, so the download follows what was stored and not the form's own copy.
    ASSERT_TRUE(store->ReadValueByKey(kDasKey, false, linked));
    std::string back;
    std::string error;
    ASSERT_TRUE(store->Download(linked, &back, error)) << error;
    EXPECT_EQ(back, "%PDF corrigido");
    // The new content is reached through the record, and the file named after the key is gone from
    // the company's folder.
    EXPECT_FALSE(OfficeFile(std::string("ARQUIVOSDIVERSOS\\0002\\") + kDasKey + ".pdf"));
}

}  // namespace
}  // namespace kovra::testing_support
