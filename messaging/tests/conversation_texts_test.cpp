/*
 * Compares the captions and headers shown for files, message counts and conversations with exact
 * expected text. Accented letters are written as single bytes such as \xE3.
 */
#include "messaging/conversation_texts.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(ConversationTexts, FileSizes) {
    struct Case {
        int64_t bytes;
        std::string text;
    };
    // The unit is chosen before rounding: 1048575 / 1024 is 1023.999, which rounds to 1.024,0 but
    // stays in KB. Five times 1024 MB still reads as MB.
    const Case cases[] = {
        {0, "0 Bytes"},
        {1023, "1.023 Bytes"},
        {1024, "1,0 KB"},
        {1536, "1,5 KB"},
        {1048575, "1.024,0 KB"},
        {1048576, "1,0 MB"},
        {int64_t{5} * 1024 * 1024 * 1024, "5.120,0 MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSizeText(c.bytes), c.text) << c.bytes;
}

TEST(ConversationTexts, NewMessagesCaption) {
    EXPECT_EQ(NewMessagesCaption(0, false), "");
    EXPECT_EQ(NewMessagesCaption(1, false), "1 Nova Mensagem");
    EXPECT_EQ(NewMessagesCaption(3, false), "3 Novas Mensagens");
    EXPECT_EQ(NewMessagesCaption(1, true), "1 N\xE3o Lida");
    EXPECT_EQ(NewMessagesCaption(2, true), "2 N\xE3o Lidas");
}

TEST(ConversationTexts, Headers) {
    tRegKovraConversa row;
    row.Department = 2;
    row.SubjectText = " ICMS ";
    EXPECT_EQ(ConversationSubjectHeader(row), "Fiscal;  ICMS");
    // Each part is trimmed on its own, and a filled complement brings its own separator.
    row.SubjectComplement = " Filial 2 ";
    EXPECT_EQ(ConversationSubjectHeader(row), "Fiscal;  ICMS;  Filial 2");
    EXPECT_EQ(ConversationCompanyHeader(row), "");
    // The header puts code and name before the \r, then the identifier, four blanks and the
    // display name.
    row.Company = {12, " PADARIA ", "  SOL NASCENTE  ", " 11222333000181 "};
    EXPECT_EQ(ConversationCompanyHeader(row), "12;  PADARIA\r11222333000181    SOL NASCENTE");
}

}  // namespace
}  // namespace kovra
