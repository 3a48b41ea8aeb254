// Kovra's conversation window reaches the conversation's company's library:
// a message's file link opens the download window of its stored file, and
// the key button posts a message that links the file chosen in the library.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/kovra_windows.h"
#include "dataclient/tcd.h"
#include "filestore/ui/biblioteca_form.h"
#include "filestore/ui/store_movimento_frame.h"
#include "messaging/section_manager.h"
#include "messaging/ui/conversation_form.h"
#include "messaging/ui/conversation_list_frame.h"
#include "messaging/ui/secao_conversas_form.h"
#include "tests/app/kovra_window.h"
#include "uikit/grade_vt.h"

namespace kovra::testing_support {
namespace {

constexpr const char* kDasKey = "1001__20250500_20250603101500000";

bool ModalNamed(const char* name) {
    return QApplication::activeModalWidget() != nullptr &&
           QApplication::activeModalWidget()->objectName() == name;
}

// A click that opens a modal window is sent after the step, so the next
// steps run inside that window's loop; like a person's, it waits until no
// request waits (the data client holds user input back meanwhile).
void ClickLater(TCD& client, QWidget* widget) {
    QTimer::singleShot(10, widget, [&client, widget] {
        if (client.Busy()) {
            ClickLater(client, widget);
            return;
        }
        QTest::mouseClick(widget, Qt::LeftButton);
    });
}

QList<QLabel*> FileLinks() {
    return QApplication::activeModalWidget()->findChildren<QLabel*>("fileLink");
}

TEST_F(KovraWindowTest, AFileLinkOpensItsDownloadAndTheKeyButtonPostsALink) {
    Start();
    KovraWindows windows(*window, *program);
    ScriptLogin("1", "ana123");
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(LoggedIn() && user.Done(), kWaitMs);
    window->findChild<QPushButton*>("Coluna_Comunica\u00E7\u00F5es Ativas")->click();
    auto* sections = qobject_cast<TKovraSecaoConversasForm*>(window->CurrentSectionWindow());
    ASSERT_NE(sections, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(sections->Loaded(), kWaitMs);

    // "DAS de maio", company 2: its first message links the DAS guide.
    SectionManager* list = sections->Manager(0);
    int32_t displayRow = -1;
    for (int32_t i = 0; i < list->View().RowCount() && displayRow < 0; ++i) {
        tRegKovraConversa row;
        if (list->View().RowAt(i, row) && row.Company.Code == 2) displayRow = i;
    }
    ASSERT_GE(displayRow, 0);

    TCD& client = program->Client();
    bool downloadShown = false;
    qsizetype linksAfter = 0;
    QString postedLink;
    user.Then([] { return qobject_cast<tKovraConversaForm*>(QApplication::activeModalWidget()); },
              [&client] {
                  ASSERT_FALSE(FileLinks().isEmpty());
                  EXPECT_EQ(FileLinks().front()->text(), kDasKey);
                  ClickLater(client, FileLinks().front());
              });
    user.Then([] { return ModalNamed("TKovraChaveDownloadForm"); },
              [&downloadShown] {
                  downloadShown = true;
                  Modal<QDialog>()->reject();
              });
    user.Then([] { return qobject_cast<tKovraConversaForm*>(QApplication::activeModalWidget()); },
              [&client] {
                  ClickLater(client, QApplication::activeModalWidget()->findChild<QToolButton*>(
                                         "attachKey"));
              });
    user.Then([] { return ModalNamed("tKovraQdArqDivChaveDadosForm"); },
              [&client] {
                  ClickLater(client, QApplication::activeModalWidget()->findChild<QToolButton*>(
                                         "procurarChave"));
              });
    // The library loads when no request waits, as it would after a person's click.
    user.Then([&client] { return !client.Busy() && ModalNamed("TBibliotecaArquivosForm"); },
              [] {
                  auto* library = Modal<TBibliotecaArquivosForm>();
                  library->LoadOnce();
                  ASSERT_TRUE(library->Frame().SelectKey(kDasKey));
                  library->accept();
              });
    user.Then([&client] { return !client.Busy() && ModalNamed("tKovraQdArqDivChaveDadosForm"); },
              [] { Modal<QDialog>()->accept(); });
    user.Then(
        [] {
            return qobject_cast<tKovraConversaForm*>(QApplication::activeModalWidget()) &&
                   FileLinks().size() >= 2;
        },
        [&linksAfter, &postedLink] {
            linksAfter = FileLinks().size();
            postedLink = FileLinks().back()->text();
            Modal<QDialog>()->reject();
        });
    TGradeVT* grid = sections->ListFrame(0)->Grid();
    grid->SelectRow(displayRow);
    QTest::keyClick(grid, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(user.Done(), kWaitMs);
    EXPECT_TRUE(downloadShown);
    EXPECT_EQ(linksAfter, 2);
    EXPECT_EQ(postedLink, kDasKey);
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front();
}

}  // namespace
}  // namespace kovra::testing_support
