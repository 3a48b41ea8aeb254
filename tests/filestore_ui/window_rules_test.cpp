// The file store's windows keep the core's rules: what a stored field cannot
// hold is refused in the dialog that typed it (nothing reaches the server),
// a document posted from a file with an accented or non-Latin name is read
// by its own path, nothing is stored for nobody, and Escape on the file
// action dialog does nothing with the saved file.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "filestore/store_editing.h"
#include "filestore/ui/chave_dados_form.h"
#include "filestore/ui/idf_dados_form.h"
#include "filestore/ui/postagem_form.h"
#include "filestore/ui/print01_form.h"
#include "tests/filestore_ui/windows_fixture.h"

namespace kovra::testing_support {
namespace {

constexpr int32_t kCompany = 2;
constexpr const char* kDasKey = "1001__20250500_20250603101500000";

class FileStoreRules : public WindowsFixture {
  protected:
    std::filesystem::path LocalFile(const std::filesystem::path& name, const std::string& bytes) {
        const auto file = downloads / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    void Type(QWidget* window, const char* field, const QString& text) {
        if (auto* line = Child<QLineEdit>(window, field)) {
            line->setText(text);
            emit line->editingFinished();
        } else {
            Child<QPlainTextEdit>(window, field)->setPlainText(text);
        }
    }
    static QString Typed(QWidget* window, const char* field) {
        if (auto* line = Child<QLineEdit>(window, field)) return line->text();
        return Child<QPlainTextEdit>(window, field)->toPlainText();
    }
    // The posting window on its second step, the file chosen and the
    // identifier and period typed.
    std::unique_ptr<TQdArqDivPostagemForm> PostingOnSecondStep() {
        auto form = std::make_unique<TQdArqDivPostagemForm>(
            *context, *store, tRegQdArquivosDiversosStore{}, TQdArqDivPostagemForm::Kind::kPosting);
        form->show();
        form->SelectFile(LocalFile("balancete.xlsx", "planilha"));
        QTest::mouseClick(Child<QPushButton>(form.get(), "continuar"), Qt::LeftButton);
        EXPECT_EQ(form->Step(), 2);
        Type(form.get(), "identificador", "1002");
        Type(form.get(), "ano", "2025");
        Type(form.get(), "mes", "6");
        return form;
    }

    tArqDivUsuarioAtual office{1, "11122233344", "ANA PAULA FERREIRA"};
};

// One table: dialog, field, text, the field's message; the dialog stays open
// with the text as typed and nothing reaches the server.
TEST_F(FileStoreRules, EveryStoringDialogRefusesWhatItsFieldCannotHold) {
    Open(kCompany);
    context->User = &office;
    context->OfficeWorkstation = true;
    const int32_t stored = store->Count();
    const int32_t identifiersBefore = identifiers->Count();
    struct Case {
        const char* Dialog;
        const char* Field;
        QString Text;
        std::string Shown;
    };
    const Case cases[] = {
        {"posting", "descricaoAux", QString::fromUtf8("Folha outubro \xE2\x86\x92 revis\xC3\xA3o"),
         "Descri\xE7\xE3o Auxiliar : caractere U+2192 n\xE3o permitido (posi\xE7\xE3o 15)."},
        {"posting", "referenciaAux", "matriz|filial",
         "Refer\xEAncia Auxiliar : caractere \"|\" n\xE3o permitido (posi\xE7\xE3o 7)."},
        {"posting", "observacoes", QString::fromUtf8("Conferido \xE2\x9C\x93"),
         "Observa\xE7\xF5"
         "es : caractere U+2713 n\xE3o permitido (posi\xE7\xE3o 11)."},
        {"key", "mensagem", QString::fromUtf8("Guia \xF0\x9F\x91\x8D"),
         "Mensagem : caractere U+1F44D n\xE3o permitido (posi\xE7\xE3o 6)."},
        {"identifier", "descricao", QString::fromUtf8("Nota \xE4\xB8\xAD"),
         "Descri\xE7\xE3o : caractere U+4E2D n\xE3o permitido (posi\xE7\xE3o 6)."},
        {"identifier", "nomeAmigavel", "NF\"e",
         "Nome Amig\xE1vel do Arquivo : caractere '\"' n\xE3o permitido (posi\xE7\xE3o 3)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Dialog) + " " + c.Field);
        messages.Clear();
        std::unique_ptr<QDialog> dialog;
        if (std::string(c.Dialog) == "posting") {
            dialog = PostingOnSecondStep();
        } else if (std::string(c.Dialog) == "key") {
            dialog = std::make_unique<tKovraQdArqDivChaveDadosForm>(*context, store.get());
            Type(dialog.get(), "chave", kDasKey);
        } else {
            tRegQdArquivosDiversosIdf record;
            record.Id = identifiers->NextFreeId();
            dialog = std::make_unique<TQdArqDivIdfDadosForm>(*identifiers, SubjectFinder{}, record,
                                                             true);
            Type(dialog.get(), "descricao", "Nota Fiscal");
        }
        dialog->show();
        Type(dialog.get(), c.Field, c.Text);
        if (auto* store = Child<QPushButton>(dialog.get(), "continuar")) {
            QTest::mouseClick(store, Qt::LeftButton);
        } else {
            dialog->accept();
        }
        EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"E:" + c.Shown});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(Typed(dialog.get(), c.Field), c.Text);
    }
    EXPECT_EQ(store->Count(), stored);
    EXPECT_EQ(identifiers->Count(), identifiersBefore);
}

// The posting window reads a file by its own path, whatever its name; the
// extension goes through the name rule.
TEST_F(FileStoreRules, PostsFilesWithAccentedAndNonLatinNames) {
    Open(kCompany);
    context->User = &office;
    context->OfficeWorkstation = true;
    struct Case {
        const char* Name;  // UTF-8
        const char* Extension;
    };
    int month = 7;
    for (const Case& c : {Case{"recibo f\xC3\xA9rias set.pdf", ".pdf"},
                          Case{"\xE6\x94\xB6\xE6\x8D\xAE.txt", ".txt"}}) {
        SCOPED_TRACE(c.Name);
        messages.Clear();
        TQdArqDivPostagemForm form(*context, *store, {}, TQdArqDivPostagemForm::Kind::kPosting);
        form.show();
        const std::string bytes = std::string("conte\xFA") + "do " + c.Name;
        form.SelectFile(LocalFile(std::filesystem::path(c.Name), bytes));
        EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
        EXPECT_TRUE(Child<QLabel>(&form, "informacao")->text().contains(QString::fromUtf8(c.Name)));
        QTest::mouseClick(Child<QPushButton>(&form, "continuar"), Qt::LeftButton);
        Type(&form, "identificador", "1002");
        Type(&form, "ano", "2025");
        Type(&form, "mes", QString::number(month++));
        QTest::mouseClick(Child<QPushButton>(&form, "continuar"), Qt::LeftButton);
        EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
        ASSERT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(form.Record().Extensao, c.Extension);
        EXPECT_EQ(OfficeFile("ARQUIVOSDIVERSOS\\0002\\" + StoredFileName(form.Record())), bytes);
    }
}

// The library's writers refuse for nobody: an office user must be at the
// keyboard.
TEST_F(FileStoreRules, NothingIsStoredWithoutAnOfficeUser) {
    Open(kCompany);
    const int32_t stored = store->Count();
    tRegQdArquivosDiversosStore record = store->Entry(store->PositionOfKey(kDasKey));
    const StoreEditing editing = context->Editing(*store);
    EXPECT_FALSE(ChangeStoredFile(editing, record));
    EXPECT_FALSE(DeleteStoredFile(editing, record));
    record.Conteudo = "novo";
    EXPECT_FALSE(PostStoredFile(editing, record));
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>(3, "I:Usu\xE1rio ainda n\xE3o Logado."));
    EXPECT_EQ(store->Count(), stored);
}

// Escape on "Ação para o Arquivo" cancels: the file stays saved, nothing is
// opened, and the choice kept is the one before.
TEST_F(FileStoreRules, EscapeOnTheFileActionDoesNothing) {
    Open(kCompany);
    const auto file = LocalFile("guia.pdf", "%PDF");
    const TPrint01Form before(file);
    const TPrint01Form::Action action = before.ChosenAction();
    const bool copy = before.CopyName();
    int opened = 0;
    const FileActionDesktop desktop{[&opened](const QString&) { return ++opened > 0; },
                                    [&opened](const QString&) { return ++opened > 0; }};
    WhenModal<TPrint01Form>([](TPrint01Form* dialog) {
        Child<QCheckBox>(dialog, "copiar")->setChecked(true);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    OfferFileAction(file, nullptr, desktop);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(std::filesystem::exists(file));
    TPrint01Form next(file);
    EXPECT_EQ(next.ChosenAction(), action);
    EXPECT_EQ(next.CopyName(), copy);

    WhenModal<TPrint01Form>([](TPrint01Form* dialog) {
        Child<QRadioButton>(dialog, "abrir")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    });
    OfferFileAction(file, nullptr, desktop);
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace kovra::testing_support
