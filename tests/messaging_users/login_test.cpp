/*
 * Checks the login in two stages: ValidateLogin turns a number and a password into error texts,
 * and an accepted user's record then fills the logged-in user. The record travels in a work
 * buffer, so FillFromOfficeUser must follow a validation that returned an empty text. Rights come
 * from the user's profile when the office has profiles, otherwise from the user. The current
 * company and the last login are read through functions outside the user object, and the tests
 * follow how they change with it.
 */
#include <gtest/gtest.h>

#include <string>

#include "masterdata/current_company.h"
#include "masterdata/tests/test_records.h"
#include "masterdata/usuario_layout.h"
#include "messaging/kovra_usuario_logado.h"
#include "tests/masterdata/office_client.h"

namespace kovra {
namespace {

using testing_support::OfficeClient;

// Each text ends in "\r" because ValidateLogin may return several joined together, the password's
// problem before that of the profile or the right.
constexpr const char* kNotGiven = "Usu\xE1rio n\xE3o Informado.\r";
constexpr const char* kNotFound = "Usu\xE1rio n\xE3o encontrado.\r";
constexpr const char* kWrongPassword = "Senha incorreta.\r";
constexpr const char* kNoPassword = "Senha n\xE3o informada.\r";
constexpr const char* kNoProfile = "Perfil do usu\xE1rio n\xE3o informado.\r";
constexpr const char* kNotEnabled =
    "Usu\xE1rio n\xE3o Habilitado a Acessar o Sistema de Mensagens.\r";

// An empty messages text means that the login is accepted.
struct LoginCase {
    const char* number;
    const char* password;
    std::string messages;
};

class LoginTest : public ::testing::Test {
  protected:
    // The literal "\xC7" "a" is split because a hex escape takes in every hex digit that follows
    // it; written together, the "a" would become part of the number.
    void SetUp() override {
        // Users the demo office lacks: without a profile, with a missing
        // profile, with the right of their own but a profile without it, and
        // with accented passwords.
        office.AppendRaw(
            "USUARIOS",
            {testing::UserRecord(
                 {.Number = "20", .Name = "SEM PERFIL", .Password = "x", .Rights = {70}}),
             testing::UserRecord(
                 {.Number = "21", .Name = "PERFIL SUMIDO", .Password = "x", .Profile = 9}),
             testing::UserRecord({.Number = "22",
                                  .Name = "DIREITO PROPRIO",
                                  .Password = "x",
                                  .Profile = 3,
                                  .Rights = {70}}),
             testing::UserRecord(
                 {.Number = "23", .Name = "ACENTOS", .Password = "\xC1gua\xE9", .Profile = 2}),
             testing::UserRecord({.Number = "24",
                                  .Name = "CEDILHA",
                                  .Password = "\xC7"
                                              "a",
                                  .Profile = 2})});
        ASSERT_TRUE(office.Connect());
    }

    // Leaves the user's record in work, where the tests pick it up after an accepted login. The
    // next call reuses the same buffer.
    std::string Validate(const char* number, const char* password) {
        return tKovraUsuarioLogado::ValidateLogin(number, password, office.tables.Users,
                                                  office.tables.Profiles, work);
    }

    OfficeClient office{true};
    std::string work;
};

TEST_F(LoginTest, MessagesInTheirOrder) {
    // A problem with the number ends the check: "0" with an empty password gives only the first
    // text. Later problems add up, as for user 3 with "errada". The accent rows show the folding:
    // typed E1 and E9 become C1 and C9 and match user 23, while E7 stays E7 and differs from the
    // stored C7 of user 24.
    const LoginCase cases[] = {
        {"", "ana123", kNotGiven},
        {"0", "", kNotGiven},
        {"abc", "x", kNotGiven},
        {"99", "x", kNotFound},
        {"6", "fabio123", kNotFound},  // deleted record
        {"01", "ana123", kNotFound},   // number texts compare exactly
        {"1", "ana123", ""},
        {" 1 ", "  ANA123  ", ""},  // case and blanks do not matter
        {"1", "ana12", kWrongPassword},
        {"1", "   ", kNoPassword},
        {"3", "carla123", kNotEnabled},  // profile 3 lacks the right
        {"3", "", std::string(kNoPassword) + kNotEnabled},
        {"3", "errada", std::string(kWrongPassword) + kNotEnabled},
        {"20", "x", kNoProfile},
        {"20", "y", std::string(kWrongPassword) + kNoProfile},
        {"21", "x", "Perfil (9) n\xE3o encontrado.\r"},
        {"22", "x", kNotEnabled},   // the profile's rights replace the user's own
        {"23", "\xE1GUA\xC9", ""},  // à á é í ó ú upper-case like ASCII letters
        {"24",
         "\xE7"
         "a",
         kWrongPassword},  // ç is not upper-cased
        {"24",
         "\xC7"
         "A",
         ""},
    };
    for (const LoginCase& c : cases) {
        EXPECT_EQ(Validate(c.number, c.password), c.messages)
            << "user '" << c.number << "' password '" << c.password << "'";
    }
    // ValidateLogin only returns its texts; showing them is left to the caller.
    EXPECT_TRUE(office.messages.Entries().empty());
}

TEST_F(LoginTest, AcceptedUserFillsTheLoggedInUserWithProfileRights) {
    ASSERT_EQ(Validate("1", "ana123"), "");
    EXPECT_EQ(usuario::Password(work.data()), "");  // the password goes no further
    tKovraUsuarioLogado user;
    user.FillFromOfficeUser(work.data());
    EXPECT_EQ(user.User.Key, "USRCTB00001");
    EXPECT_EQ(user.User.Name, "ANA PAULA FERREIRA");
    EXPECT_EQ(user.NumberText(), "1");
    EXPECT_EQ(user.Departments, 7);
    EXPECT_TRUE(user.MayArchive);  // from profile 1

    // The same user object is filled again on purpose: the archive right gained from profile 1
    // must be gone after Bruno's record is taken.
    ASSERT_EQ(Validate("2", "bruno123"), "");
    user.FillFromOfficeUser(work.data());
    EXPECT_EQ(user.User.Key, "USRCTB00002");
    EXPECT_EQ(user.Departments, 2);
    EXPECT_FALSE(user.MayArchive);  // profile 2 may only use the messages
}

TEST_F(LoginTest, LastLoginIsRememberedOnTheWorkstation) {
    // Before anything is remembered the answers are company 0 and an empty key, so the test needs
    // a workstation without an earlier login.
    EXPECT_EQ(tKovraUsuarioLogado::LastLoginCompany(), 0);
    EXPECT_EQ(tKovraUsuarioLogado::LastLoginUserKey(), "");
    ASSERT_EQ(Validate("5", "elisa123"), "");
    tKovraUsuarioLogado user;
    user.FillFromOfficeUser(work.data());
    // The company name is split after "\xC1" and "\xDA" because the C and D that follow are hex
    // digits and would be read into the escapes.
    user.SetCurrentCompany({9,
                            "FARM\xC1"
                            "CIA VIDA E SA\xDA"
                            "DE LTDA",
                            "Drogaria Vida", "99000112000195"});
    // Setting the company on the user also changes the global current company, before anything is
    // remembered.
    EXPECT_EQ(CurrentCompany().Code, 9);
    ASSERT_TRUE(user.RememberLastLogin());
    EXPECT_EQ(tKovraUsuarioLogado::LastLoginCompany(), 9);
    EXPECT_EQ(tKovraUsuarioLogado::LastLoginUserKey(), "USRCTB00005");

    // Remembering again replaces the earlier company, 9 giving way to 5.
    user.SetCurrentCompany({5, "AUTO", "Auto", ""});
    ASSERT_TRUE(user.RememberLastLogin());
    EXPECT_EQ(tKovraUsuarioLogado::LastLoginCompany(), 5);
    // Clear also resets the global company to code 0, so it does not outlast the user who chose
    // it.
    user.Clear();
    EXPECT_EQ(CurrentCompany().Code, 0);
}

// With no profiles in the office the user's own rights apply and profile
// numbers are never looked up.
TEST(LoginWithoutProfilesTest, UsersOwnRightsApply) {
    // User 1 names profile 5, which this office does not have. A lookup would end in the text for
    // a profile not found, so the empty answer shows that none was made. User 2 has neither
    // profile nor rights and is refused for the missing right, not for the missing profile.
    OfficeClient office(false);
    office.AppendRaw(
        "USUARIOS",
        {testing::UserRecord(
             {.Number = "1", .Name = "A", .Password = "a", .Profile = 5, .Rights = {70}}),
         testing::UserRecord({.Number = "2", .Name = "B", .Password = "b"})});
    ASSERT_TRUE(office.Connect());
    std::string work;
    EXPECT_EQ(tKovraUsuarioLogado::ValidateLogin("1", "a", office.tables.Users,
                                                 office.tables.Profiles, work),
              "");
    EXPECT_EQ(tKovraUsuarioLogado::ValidateLogin("2", "b", office.tables.Users,
                                                 office.tables.Profiles, work),
              kNotEnabled);
}

}  // namespace
}  // namespace kovra
