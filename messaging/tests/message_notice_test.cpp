// The desktop notice of a new message: subject, company and author, never the
// text, and none for the user's own messages.

#include "messaging/message_notice.h"

#include <gtest/gtest.h>

#include "messaging/kovra_usuario_logado.h"

namespace kovra {
namespace {

TEST(MessageNotice, NamesSubjectCompanyAndAuthorButNeverTheUsersOwn) {
    tKovraUsuarioLogado user;
    user.User.Key = "USRCTB00004";
    tRegKovraConversa row;
    row.Key = "$CNV$_001000_x";
    row.SubjectText = "Folha de Pagamento ";
    row.SubjectComplement = "Rescis\xE3o";
    row.Company = {1, "PADARIA BOM SABOR LTDA  ", "", ""};

    EXPECT_FALSE(NoticeOfMessage(row, "KOVRAMENSCTB", "USRCTB00004 ", "DANIEL", user));
    EXPECT_FALSE(NoticeOfMessage(row, "KOVRAMENSCTB", "", "", user));
    const auto notice =
        NoticeOfMessage(row, "KOVRAMENSCTB", "USRCTB00001", "ANA PAULA FERREIRA", user);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Title, "Nova mensagem : Folha de Pagamento - Rescis\xE3o");
    EXPECT_EQ(notice->Body, "1  PADARIA BOM SABOR LTDA\nUSRCTB00001  ANA PAULA FERREIRA");
    EXPECT_EQ(notice->Key, row.Key);
    EXPECT_EQ(notice->SectionTable, "KOVRAMENSCTB");
}

}  // namespace
}  // namespace kovra
