// Renovel's window offscreen, driven like a user against a maker's site on
// loopback: a whole update, a cancelled extraction, failures as shown.
#include "updater/ui/renovel_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "foundation/event_pump.h"
#include "foundation/testing/recording_message_port.h"
#include "uikit/qt_text.h"
#include "updater/tests/update_site.h"

namespace kovra::updater {
namespace {

using testing::UpdateSite;

// Sends mouse clicks and keys to an offscreen RenovelWindow and reads its widgets back by object
// name. Clicks run the update directly, so when one returns the run has already stopped or become
// ready. During a long extraction the installed pump processes Qt events, which lets timers and a
// click on Cancel act in the middle. The site provides the page and the install folder, and the
// recording port takes the platform messages. The window itself needs show() before it is clicked.
class RenovelWindowTest : public ::testing::Test {
  protected:
    template <typename T>
    T* Find(RenovelWindow& window, const char* name) {
        // Both the widget type and the object name have to match, so changing either in the window
        // breaks these lookups.
        T* widget = window.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Shown(RenovelWindow& window) {
        return Find<QPlainTextEdit>(window, "mensagens")->toPlainText();
    }
    void Click(RenovelWindow& window, const char* name) {
        QTest::mouseClick(Find<QPushButton>(window, name), Qt::LeftButton);
    }

    RecordingMessagePort messages_;
    ScopedMessagePort useMessages_{messages_};
    // Stands in for the application's event loop: without it a cancel click or a status update
    // could not be handled until extraction was over.
    CallbackEventPump pump_{[] { QCoreApplication::processEvents(); }};
    ScopedEventPump usePump_{pump_};
    UpdateSite site_;
};

TEST_F(RenovelWindowTest, AWholeUpdateFromTheStartScreenToClose) {
    site_.Publish({{"kovra", "novo kovra", 0755}, {"leiame.txt", "texto"}});
    RenovelRunSettings run;
    // A different folder from the one typed later, so the update reaching Install() proves that
    // the run uses the edited field.
    run.Destino = (site_.Root() / "nova-pasta").string();
    RenovelWindow window(site_.Environment(), run);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Atualizador de Programas Qv 1.2");
    auto* programa = Find<QComboBox>(window, "programa");
    ASSERT_EQ(programa->count(), 7);
    EXPECT_EQ(programa->itemText(6), "Kovra");
    EXPECT_TRUE(programa->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>(window, "destino")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(window, "criarAtalho")->isChecked());
    // Messages are joined with line breaks; the final one comes from the empty second message.
    EXPECT_EQ(Shown(window), ToQString("Clique no bot\xE3o \"Iniciar\" para come\xE7"
                                       "ar o processo de atualiza\xE7\xE3o.\n"));
    EXPECT_EQ(Find<QPushButton>(window, "iniciar")->text(), "&Iniciar");

    programa->setCurrentIndex(6);
    QLineEdit* destino = Find<QLineEdit>(window, "destino");
    // Typing adds to the text already there, so the starting folder has to be cleared first.
    destino->clear();
    QTest::keyClicks(destino, QString::fromStdString(site_.Install().string()));
    // The box starts checked; turning it off reaches the run's settings at once and keeps the
    // updated file, which is plain text here, from being started.
    QTest::mouseClick(Find<QCheckBox>(window, "criarAtalho"), Qt::LeftButton);
    EXPECT_FALSE(window.Run().Settings().CriarAtalho);

    Click(window, "iniciar");
    EXPECT_EQ(Find<QPushButton>(window, "iniciar")->text(), "&Atualizar");
    EXPECT_FALSE(programa->isEnabled());
    EXPECT_FALSE(destino->isEnabled());
    EXPECT_EQ(Find<QLabel>(window, "dataUltimaAtualizacao")->text(), " 15/12/2026 - 10:30");
    EXPECT_TRUE(
        Shown(window).contains(ToQString("2 Arquivos selecionados para descompacta\xE7\xE3o.")));

    Click(window, "iniciar");
    EXPECT_EQ(site_.Installed().at("kovra"), "novo kovra");
    // The program is not fixed in these settings, so the window invites another update and goes
    // back to Iniciar.
    EXPECT_TRUE(
        Shown(window).endsWith(ToQString("OK. Descompacta\xE7\xE3o efetuada com sucesso.\n\n"
                                         "Selecione um novo programa a atualizar e clique no "
                                         "bot\xE3o \"Iniciar\",\n"
                                         "ou clique no bot\xE3o \"Cancelar\" para encerrar.\n")));
    EXPECT_EQ(Find<QPushButton>(window, "iniciar")->text(), "&Iniciar");
    EXPECT_TRUE(programa->isEnabled());

    Click(window, "cancelar");
    // Gives Qt a short time to process events so that the requested close can take effect.
    QTest::qWait(20);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(RenovelWindowTest, CancelledExtractionLeavesTheInstallUntouchedAndAllowsAnotherTry) {
    site_.Publish(
        {{"kovra", std::string(4 << 20, 'k'), 0755}, {"renovel", std::string(4 << 20, 'r'), 0755}});
    const auto before = site_.Installed();
    RenovelWindow window(site_.Environment(), site_.FixedRun());
    window.show();
    // FixedRun locks the program and turns the shortcut off, the reverse of the default settings
    // in the test above.
    EXPECT_FALSE(Find<QComboBox>(window, "programa")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(window, "criarAtalho")->isChecked());
    Click(window, "iniciar");
    ASSERT_EQ(Find<QPushButton>(window, "iniciar")->text(), "&Atualizar");

    QString statusSeen;
    // A zero timer fires when events are next processed, which is inside the extraction started by
    // the click below. The status text is copied there because it describes the member in
    // progress.
    QTimer::singleShot(0, &window, [&] {
        statusSeen = Find<QLabel>(window, "status")->text();
        Click(window, "cancelar");
    });
    Click(window, "iniciar");
    // Still empty if the timer did not fire, so this also proves that the click on Cancel happened
    // during the run.
    EXPECT_TRUE(statusSeen.startsWith("kovra ")) << statusSeen.toStdString();
    EXPECT_TRUE(statusSeen.contains(" %  kovra ")) << statusSeen.toStdString();
    EXPECT_TRUE(
        Shown(window).contains(ToQString("Erro de Descompacta\xE7\xE3o. Processo Abortado. # 48 : "
                                         "# Opera\xE7\xE3o cancelada pelo Usu\xE1rio")));
    EXPECT_EQ(site_.Installed(), before);
    EXPECT_EQ(Find<QPushButton>(window, "iniciar")->text(), "&Atualizar");
    EXPECT_TRUE(window.isVisible());

    // Atualizar is pressed again with no new download, and this time nothing cancels it.
    Click(window, "iniciar");
    EXPECT_EQ(site_.Installed().at("renovel"), std::string(4 << 20, 'r'));
    EXPECT_EQ(Find<QPushButton>(window, "iniciar")->text(), "&Fechar");
    // After success Cancel is hidden; after a failed run it can be visible but disabled, as the
    // next test shows.
    EXPECT_FALSE(Find<QPushButton>(window, "cancelar")->isVisible());
    Click(window, "iniciar");
    QTest::qWait(20);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(RenovelWindowTest, FailuresAreShownInTheMessageAreaOrAsPlatformMessages) {
    site_.PublishBytes("nao e um pacote", UpdateSite::Checksum::Wrong);
    RenovelWindow checksum(site_.Environment(), site_.FixedRun());
    checksum.show();
    Click(checksum, "iniciar");
    EXPECT_TRUE(Shown(checksum).endsWith(
        ToQString("difere do publicado na p\xE1gina HTML (SHA256). Processo abortado.")));
    // After a checksum failure the button stays disabled and does not turn into Fechar.
    EXPECT_FALSE(Find<QPushButton>(checksum, "iniciar")->isEnabled());

    // Removed after the first window has read it, so the second one finds no page on the same
    // site.
    site_.Server().Remove("/qv/index.htm");
    RenovelWindow noPage(site_.Environment(), site_.FixedRun());
    noPage.show();
    Click(noPage, "iniciar");
    EXPECT_TRUE(Shown(noPage).endsWith(ToQString(
        "Arquivo para download n\xE3o identificado na p\xE1gina HTML. Processo abortado.")));
    EXPECT_EQ(Find<QPushButton>(noPage, "iniciar")->text(), "&Fechar");
    EXPECT_FALSE(Find<QPushButton>(noPage, "cancelar")->isEnabled());

    RenovelRunSettings invalid = site_.FixedRun();
    invalid.Destino = (site_.Root() / "nao-existe").string();
    RenovelWindow folder(site_.Environment(), invalid);
    folder.show();
    // The missing page does not matter here, since the folder is refused before the page is asked
    // for.
    Click(folder, "iniciar");
    EXPECT_TRUE(messages_.Contains('E', "Pasta destino de atualiza\xE7\xE3o inv\xE1lida."));
    // The refusal leaves the window idle, ready for another press, and the text goes to the
    // message port.
    EXPECT_EQ(Find<QPushButton>(folder, "iniciar")->text(), "&Iniciar");
}

}  // namespace
}  // namespace kovra::updater
