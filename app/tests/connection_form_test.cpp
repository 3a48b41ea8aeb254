// The data client's dialogs without a server: the server dialog's checks, the
// properties saving both files on OK and reading the settings again
// otherwise, the two-step question before a server is deleted, and the
// connection dialog's buttons while not connected.

#include "app/connection_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "dataclient/tcd.h"
#include "foundation/testing/recording_message_port.h"
#include "foundation/testing/temp_settings_folder.h"
#include "uikit/data_client_bridge.h"
#include "uikit/grade_vt.h"

namespace kovra {
namespace {

// Binary mode keeps each "\r\n" as written, so the tests can compare line ends exactly.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a new, empty working folder with a random name, so no settings or server list
// carry over from another test. Message boxes go to a recorder instead of the screen. The order of
// the members matters: the recorder is declared before the scoped port that refers to it, and the
// client comes last, so it is destroyed first, while the port is still in place.
class ConnectionFormTest : public ::testing::Test {
  protected:
    ConnectionFormTest() {
        std::random_device random;
        folder =
            std::filesystem::temp_directory_path() / ("kovra-cdform-" + std::to_string(random()));
        std::filesystem::create_directories(folder);
        client.SetWorkingFolder(folder);
    }
    ~ConnectionFormTest() override { std::filesystem::remove_all(folder); }

    QLineEdit* Field(QWidget& form, const char* name) { return form.findChild<QLineEdit*>(name); }

    TempSettingsFolder settings;
    RecordingMessagePort messages;
    ScopedMessagePort use{messages};
    std::filesystem::path folder;
    TCD client;
};

// The port is set beforehand, so just the description and the address are reported, each line
// ended by "\r" within one message. The refused accept leaves the dialog open, and the same form
// is then filled in and accepted.
TEST_F(ConnectionFormTest, TheServerDialogNamesWhatIsMissingInOneBox) {
    tRegCDServidor server;
    server.Port = 499;
    TCDServidorForm form(server);
    form.show();
    form.accept();
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{"E:Descri\xE7\xE3o do servidor n\xE3o informada.\r"
                                       "Endere\xE7o do servidor n\xE3o informado.\r"});
    EXPECT_TRUE(form.isVisible());
    Field(form, "Descricao")->setText("  Escrit\u00F3rio ");
    Field(form, "Servidor")->setText("10.0.0.5");
    Field(form, "Porta")->setText("5000");
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The blanks around the text are gone, and the accented letter typed as Unicode arrives as the
    // single byte F3.
    EXPECT_EQ(server.Description, "Escrit\xF3rio");
    EXPECT_EQ(server.Address, "10.0.0.5");
    EXPECT_EQ(server.Port, 5000);
}

// Each form lives in its own block, so it is destroyed before the files or the client's settings
// are examined.
TEST_F(ConnectionFormTest, OkSavesBothFilesWithDefaultsAndCancelKeepsTheOldSettings) {
    {
        TCDPropriedadesForm form(client);
        // An empty list shows the local server.
        ASSERT_EQ(form.Servers().Count(), 1);
        // Nodes count from 1 here, while the grid's rows count from 0 (SelectRow(0) below is the
        // first row).
        EXPECT_EQ(form.Servers().NodeAt(1)->Description, "Servidor Local");
        // A blank address and port 0 are not refused: they are saved as "localhost" and 499, as
        // the file shows below.
        Field(form, "Servidor")->setText("  ");
        Field(form, "Porta")->setText("0");
        form.accept();
    }
    EXPECT_EQ(FileText(client.SettingsFile()), "SERVIDOR=localhost\r\nPORTA=499\r\n");
    EXPECT_TRUE(std::filesystem::exists(folder / "servidores.TXT"));
    {
        TCDPropriedadesForm form(client);
        form.Grid()->SelectRow(0);
        form.SelectServer();
        Field(form, "Servidor")->setText("outro");
        Field(form, "Porta")->setText("7000");
        form.reject();
    }
    // The edits to "outro" and 7000 were dropped with reject, so the client still has what the
    // first form saved.
    EXPECT_EQ(client.Address(), "localhost");
    EXPECT_EQ(client.Port(), 499);
}

// Ports run up to 65535: five digits are typed, kept and read back; more
// than 65535 cannot be typed.
TEST_F(ConnectionFormTest, BothPortFieldsTakeFiveDigitsUpTo65535) {
    // Sends real key presses, because setText would bypass a validator and prove nothing about
    // what a user can type.
    const auto typed = [](QLineEdit* field, const QString& keys) {
        field->clear();
        QTest::keyClicks(field, keys);
        return field->text();
    };
    {
        TCDPropriedadesForm form(client);
        // The sixth digit is refused, which leaves 34241.
        EXPECT_EQ(typed(Field(form, "Porta"), "342419"), "34241");
        // The last 0 would turn 7000 into 70000, above 65535, so that key is refused and four
        // digits remain.
        EXPECT_EQ(typed(Field(form, "Porta"), "70000"), "7000");
        typed(Field(form, "Porta"), "65535");
        form.accept();
    }
    EXPECT_EQ(FileText(client.SettingsFile()), "SERVIDOR=localhost\r\nPORTA=65535\r\n");
    // Reads the file again, so the check covers parsing the five digits and not just the value the
    // form left in memory.
    client.LoadSettings();
    EXPECT_EQ(client.Port(), 65535);
    {
        TCDPropriedadesForm form(client);
        EXPECT_EQ(Field(form, "Porta")->text(), "65535");
        form.reject();
    }
    tRegCDServidor server;
    server.Description = "Escrit\xF3rio";
    server.Address = "10.0.0.5";
    server.Port = 34241;
    TCDServidorForm form(server);
    EXPECT_EQ(Field(form, "Porta")->text(), "34241");
    typed(Field(form, "Porta"), "50123");
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(server.Port, 50123);
}

// The first answer, no, must leave the server in the list; the second, yes, removes it. The
// answers are queued before each Deletar because the question is asked and answered within that
// call. The row is not selected again in between, so a refusal must also keep the selection.
TEST_F(ConnectionFormTest, DeletingAServerAsksWithTheTwoStepQuestion) {
    TCDPropriedadesForm form(client);
    form.Grid()->SelectRow(0);
    messages.QueueAnswer(false);
    form.Grid()->Deletar();
    EXPECT_EQ(form.Servers().Count(), 1);
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].Text, "Deletar ?");
    EXPECT_TRUE(messages.Entries()[0].DoubleCheck);
    messages.QueueAnswer(true);
    form.Grid()->Deletar();
    EXPECT_EQ(form.Servers().Count(), 0);
}

// The client is never asked to connect, so the dialog is seen in its idle state: the button offers
// to activate, and the properties can be opened.
TEST_F(ConnectionFormTest, TheConnectionDialogOffersActivationAndPropertiesWhileNotConnected) {
    DataClientBridge bridge(client);
    TCDForm form(bridge);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Conex\u00E3o ao Servidor de Dados"));
    EXPECT_EQ(form.ActivateButton()->text(), "Ativar");
    EXPECT_TRUE(form.PropertiesButton()->isEnabled());
}

}  // namespace
}  // namespace kovra
