#include "cli/cli_message_port.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/message_port.h"

namespace kovra::cli {
namespace {

TEST(CliMessagePortTest, ShownTextsGoToStderrAsLinesOfUtf8) {
    std::ostringstream err;
    CliMessagePort port(err, false);
    ScopedMessagePort use(port);
    ShowInformation("T\xF3pico n\xE3o localizado.");
    EXPECT_FALSE(port.ShowedError());
    ShowError("Senha incorreta.\rUsu\xE1rio n\xE3o Habilitado.\r");
    EXPECT_TRUE(port.ShowedError());
    ShowError("a\r\nb\n\nc\r\r");
    EXPECT_EQ(err.str(),
              "T\xC3\xB3pico n\xC3\xA3o localizado.\n"
              "Senha incorreta.\nUsu\xC3\xA1rio n\xC3\xA3o Habilitado.\n"
              "a\nb\n\nc\n");
    EXPECT_EQ(port.Texts().size(), 3u);
    EXPECT_EQ(port.Texts()[1], "Senha incorreta.\rUsu\xE1rio n\xE3o Habilitado.\r");
}

TEST(CliMessagePortTest, QuestionsAreAnsweredByTheYesOption) {
    for (const bool yes : {false, true}) {
        std::ostringstream err;
        CliMessagePort port(err, yes);
        ScopedMessagePort use(port);
        EXPECT_EQ(AskConfirmation("Incluir mesmo assim ?"), yes);
        EXPECT_EQ(AskWithCare('C', "Confirma Exclus\xE3o ?", true), yes);
        EXPECT_FALSE(port.ShowedError());
        const std::string printed = err.str();
        EXPECT_NE(printed.find("Incluir mesmo assim ?\n"), std::string::npos);
        EXPECT_NE(printed.find("Confirma Exclus\xC3\xA3o ?\n"), std::string::npos);
        EXPECT_NE(printed.find(yes ? "-> sim" : "-> n\xC3\xA3o"), std::string::npos) << printed;
    }
}

}  // namespace
}  // namespace kovra::cli
