/*
 * Checks what reaches the terminal when the system shows a message, asks a question or prints
 * server text. Each test writes to a string stream and installs its port with ScopedMessagePort,
 * so the free functions such as ShowError arrive at that port. The port's stream gets cleaned
 * UTF-8 lines, while Texts keeps the messages as they were given.
 */
#include "cli/cli_message_port.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/output.h"
#include "foundation/message_port.h"

namespace kovra::cli {
namespace {

TEST(CliMessagePortTest, ShownTextsGoToStderrAsLinesOfUtf8) {
    std::ostringstream err;
    CliMessagePort port(err, false);
    ScopedMessagePort use(port);
    ShowInformation("T\xF3pico n\xE3o localizado.");
    // Information alone does not mark the run as having shown an error.
    EXPECT_FALSE(port.ShowedError());
    ShowError("Senha incorreta.\rUsu\xE1rio n\xE3o Habilitado.\r");
    EXPECT_TRUE(port.ShowedError());
    // A carriage return with its line feed is one break, an empty line inside the text stays, and
    // breaks at the end collapse into one: the result is a, b, an empty line and c.
    ShowError("a\r\nb\n\nc\r\r");
    EXPECT_EQ(err.str(),
              "T\xC3\xB3pico n\xC3\xA3o localizado.\n"
              "Senha incorreta.\nUsu\xC3\xA1rio n\xC3\xA3o Habilitado.\n"
              "a\nb\n\nc\n");
    EXPECT_EQ(port.Texts().size(), 3u);
    EXPECT_EQ(port.Texts()[1], "Senha incorreta.\rUsu\xE1rio n\xE3o Habilitado.\r");
}

TEST(CliMessagePortTest, QuestionsAreAnsweredByTheYesOption) {
    // Both answers are tried, and neither a question nor a refusal counts as an error.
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

// A message text from the server that tries to set the clipboard and clear
// the screen: the terminal gets none of its escapes, in messages and in
// plain output; the JSON document keeps the text, escaped as JSON does.
TEST(CliMessagePortTest, ServerTextsCannotSteerTheTerminal) {
    const std::string hostile = "ol\xE1\x1B]52;c;cm0gLXJmIH4=\x07\r\x1B[2Jfim";
    std::ostringstream err;
    CliMessagePort port(err, false);
    ScopedMessagePort use(port);
    ShowError(hostile);
    EXPECT_EQ(err.str().find('\x1B'), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\x07'), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("ol\xC3\xA1"), std::string::npos);
    EXPECT_EQ(port.Texts().front(), hostile);

    std::ostringstream plain;
    Output lines(plain, false);
    lines.Line(hostile);
    // Lines wait for the command's success.
    EXPECT_EQ(plain.str(), "");
    lines.Finish();
    // The carriage return splits the text into two lines and leaves no mark, while the two escapes
    // and the bell each become one U+FFFD.
    EXPECT_EQ(plain.str(),
              "ol\xC3\xA1\xEF\xBF\xBD]52;c;cm0gLXJmIH4=\xEF\xBF\xBD\n"
              "\xEF\xBF\xBD[2Jfim\n");

    std::ostringstream json;
    Output document(json, true);
    // In JSON mode a plain line is dropped; only what goes through the writer appears, after the
    // ok field that Output adds.
    document.Line(hostile);
    document.Writer().BeginObject().Field("text", hostile).EndObject();
    document.Finish();
    EXPECT_EQ(
        json.str(),
        "{\"ok\":true,\"text\":\"ol\xC3\xA1\\u001b]52;c;cm0gLXJmIH4=\\u0007\\r\\u001b[2Jfim\"}\n");
}

}  // namespace
}  // namespace kovra::cli
