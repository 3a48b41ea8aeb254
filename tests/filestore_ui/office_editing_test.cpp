// The library on an office workstation: posting from the grid's include key,
// deleting with its careful question, and the identifiers' maintenance with
// the identification dialog. Elsewhere the library is download-only.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "filestore/ui/biblioteca_form.h"
#include "filestore/ui/file_store_windows.h"
#include "filestore/ui/idf_dados_form.h"
#include "filestore/ui/idf_picker_form.h"
#include "filestore/ui/postagem_form.h"
#include "filestore/ui/store_movimento_frame.h"
#include "tests/filestore_ui/windows_fixture.h"
#include "uikit/grade_vt.h"

namespace kovra::testing_support {
namespace {

// Switches the office flag in the shared context, drives the windows by key presses and direct
// calls, and checks each change in memory, among the office's files or over a second connection.
// Two things must be prepared before the action that needs them: the WhenModal handler for a
// dialog that blocks, and the queued answer for a confirmation. The message list grows until it is
// cleared, so exact comparisons depend on where Clear() is called.
constexpr const char* kDasKey = "1001__20250500_20250603101500000";

using OfficeEditing = WindowsFixture;

TEST_F(OfficeEditing, OnlyAnOfficeWorkstationOffersEditing) {
    Open(2);
    bool posting = false;
    // The order matters: posting is never reset, so the turn that expects it to stay false has to
    // come first.
    for (bool office : {false, true}) {
        context->OfficeWorkstation = office;
        WhenModal<TBibliotecaArquivosForm>([&posting, office](TBibliotecaArquivosForm* library) {
            library->LoadOnce();
            EXPECT_EQ(Child<QPushButton>(library, "alterarUpload")->isVisible(), office);
            // Outside the office this button is not created at all, whereas "alterarUpload" exists
            // and is only hidden.
            EXPECT_EQ(Child<QPushButton>(library, "identificadores") != nullptr, office);
            // Registered only where the posting window is expected. In the other turn Insert must
            // open nothing, and posting stays false.
            if (office) {
                WhenModal<TQdArqDivPostagemForm>([&posting](TQdArqDivPostagemForm* form) {
                    posting = true;
                    form->reject();
                });
            }
            QTest::keyClick(&library->Frame().Grid(), Qt::Key_Insert);
            // Ends the modal window, which lets OpenLibraryWindow return, with no file chosen.
            library->reject();
        });
        EXPECT_FALSE(OpenLibraryWindow(*context, *store, nullptr, kDasKey));
        EXPECT_EQ(posting, office);
    }
}

TEST_F(OfficeEditing, DeleteAsksWithCareThenRemovesRecordAndContent) {
    Open(2);
    context->OfficeWorkstation = true;
    // Hides the fixture's member of the same name within this test. It has to outlive the library,
    // which reaches it through the context.
    const tArqDivUsuarioAtual office{1, "11122233344", "ANA PAULA FERREIRA"};
    context->User = &office;
    TBibliotecaArquivosForm library(*context, *store, {kDasKey, true, true, true});
    library.show();
    library.LoadOnce();
    const std::string content = std::string("ARQUIVOSDIVERSOS\\0002\\") + kDasKey + ".pdf";
    messages.QueueAnswer(false);
    QTest::keyClick(&library.Frame().Grid(), Qt::Key_Delete);
    // The literal is split after \xED because a hex escape takes every hex digit that follows, and
    // the "d" of "do" would become part of it.
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"C:Confirma Exclus\xE3o ?\r\rO Arquivo postado ser\xE1 "
                                       "exclu\xED"
                                       "do no servidor."});
    // Declining must leave both halves in place, the record and its content.
    EXPECT_EQ(store->Count(), 2);
    EXPECT_TRUE(OfficeFile(content));

    messages.QueueAnswer(true);
    // Selects the file again, so the second Delete does not depend on the selection left by the
    // declined one.
    library.Frame().SelectKey(kDasKey);
    QTest::keyClick(&library.Frame().Grid(), Qt::Key_Delete);
    EXPECT_EQ(store->Count(), 1);
    EXPECT_EQ(library.Frame().Grid().RowCount(), 1);
    EXPECT_FALSE(OfficeFile(content));
    tRegQdArquivosDiversosStore gone;
    EXPECT_FALSE(store->ReadValueByKey(kDasKey, false, gone));
}

TEST_F(OfficeEditing, IdentifiersAreMaintainedButTheSystemsOwnAreNot) {
    Open(2);
    TQdArqDivIdfPickerForm picker(*identifiers, 2);
    picker.SetMaintenance({});
    picker.show();
    // No row is picked first: the picker opens on one of the system's identifiers, and both
    // actions stop at a notice without asking for confirmation.
    picker.Change();
    picker.Delete();
    EXPECT_EQ(
        messages.KindsAndTexts(),
        (std::vector<std::string>{"I:Identificador Original do Sistema. N\xE3o pode ser Alterado.",
                                  "I:Identificador Original do Sistema. N\xE3o pode ser Exclu\xED"
                                  "do."}));
    messages.Clear();

    // Taken before the dialog opens, since the number is no longer free once the identifier is
    // stored.
    const int32_t next = identifiers->NextFreeId();
    // One handler makes a refused attempt and then a valid one in the same dialog, which proves
    // that the refusal left it usable.
    WhenModal<TQdArqDivIdfDadosForm>([this, next](TQdArqDivIdfDadosForm* dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "id")->text(), QString::number(next));
        Child<QLineEdit>(dialog, "descricao")->setText("Nf");
        // Both faults are reported together, one line each ending in \r: 12 is below 1000, and
        // "Nf" is not accepted as a description.
        Child<QLineEdit>(dialog, "id")->setText("12");
        QTest::mouseClick(Child<QPushButton>(dialog, "ok"), Qt::LeftButton);
        EXPECT_EQ(messages.KindsAndTexts(),
                  std::vector<std::string>{"E:Identificadores abaixo de 1000 s\xE3o reservados.\r"
                                           "Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\r"});
        EXPECT_TRUE(dialog->isVisible());
        Child<QLineEdit>(dialog, "id")->setText(QString::number(next));
        Child<QLineEdit>(dialog, "descricao")->setText("Nota Fiscal de Servi\u00E7o");
        Child<QLineEdit>(dialog, "nomeAmigavel")->setText("NFSe");
        Child<QCheckBox>(dialog, "arquivoUnico")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    });
    picker.Include();
    ASSERT_TRUE(picker.Chosen());
    EXPECT_EQ(picker.Chosen()->Id, next);

    // Another workstation reads the new identifier from the server.
    TCD other;
    ASSERT_TRUE(office->Connect(other));
    tBlocoRegQdArquivosDiversosIdf elsewhere(&other);
    ASSERT_TRUE(elsewhere.OpenChecked(true));
    const auto stored = elsewhere.FindId(next);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Descricao, "Nota Fiscal de Servi\xE7o");
    EXPECT_TRUE(stored->ArquivoUnico);
    EXPECT_EQ(stored->Key, tBlocoRegQdArquivosDiversosIdf::KeyFor(next));

    messages.Clear();
    messages.QueueAnswer(true);
    // Acts on the identifier just included, which is still the chosen one. Unlike the system's
    // own, it brings up the question.
    picker.Delete();
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"C:Confirma Exclus\xE3o ?"});
    EXPECT_FALSE(identifiers->FindId(next));
    // This block works on the copy it loaded earlier, so it must load again before it can notice
    // the deletion.
    ASSERT_TRUE(elsewhere.Load(true));
    EXPECT_FALSE(elsewhere.FindId(next));
}

}  // namespace
}  // namespace kovra::testing_support
