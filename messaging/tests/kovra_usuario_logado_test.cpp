/*
 * Checks the state kept for the logged-in office user as it is filled from a user record, copied
 * and cleared. A positive number in the record yields the user key, and without one the user does
 * not count as logged in. The current company is also published to the whole process, so setting
 * or clearing it here changes what CurrentCompany returns elsewhere.
 */
#include "messaging/kovra_usuario_logado.h"

#include <gtest/gtest.h>

#include <string>

#include "masterdata/current_company.h"
#include "masterdata/tests/test_records.h"

namespace kovra {
namespace {

class LoggedInUserTest : public ::testing::Test {
  protected:
    // The current company outlives the user object, so it is reset here to keep one test from
    // leaking into the next.
    ~LoggedInUserTest() override { SetCurrentCompany({}); }
    tKovraUsuarioLogado user;
};

TEST_F(LoggedInUserTest, FillsFromTheOfficeUserRecord) {
    const std::string record = testing::UserRecord({.Number = " 12 ",
                                                    .Name = "  ANA PAULA  ",
                                                    .Password = "segredo",
                                                    .Departments = 5,
                                                    .Rights = {70, 71}});
    // Number and name arrive padded with blanks and are trimmed before the key is built, so " 12 "
    // becomes USRCTB00012.
    user.FillFromOfficeUser(record.data());
    EXPECT_EQ(user.User.Key, "USRCTB00012");
    EXPECT_EQ(user.User.Name, "ANA PAULA");
    EXPECT_EQ(user.Number, "12");
    EXPECT_EQ(user.NumberText(), "12");
    EXPECT_EQ(user.Departments, 5);
    EXPECT_TRUE(user.MayArchive);
    EXPECT_TRUE(user.IsLoggedIn());
}

// Number 0 makes the whole record count as no user: its name is not taken over and its rights
// grant nothing.
TEST_F(LoggedInUserTest, UserWithoutAPositiveNumberIsNotLoggedIn) {
    const std::string record =
        testing::UserRecord({.Number = "0", .Name = "NINGUEM", .Rights = {70}});
    user.FillFromOfficeUser(record.data());
    EXPECT_EQ(user.User.Key, "");
    EXPECT_EQ(user.User.Name, "");
    EXPECT_FALSE(user.IsLoggedIn());
    EXPECT_FALSE(user.MayArchive);
}

TEST_F(LoggedInUserTest, NumberTextFallsBackToTheUserKey) {
    user.User.Key = " USRCTB00003 ";
    // With no number set, the fallback is the whole key without its blanks, not the digits in it.
    EXPECT_EQ(user.NumberText(), "USRCTB00003");
}

TEST_F(LoggedInUserTest, CurrentCompanyIsSharedWithTheProcess) {
    user.SetCurrentCompany({12, "TECNOLOGIA NUVEM AZUL LTDA", "Nuvem Azul", "13141516000191"});
    EXPECT_EQ(CurrentCompany().Code, 12);
    EXPECT_EQ(CurrentCompany().Identifier, "13141516000191");
    // Clearing the user also clears the company of the process, as the last check shows.
    user.Clear();
    EXPECT_EQ(user.CurrentCompany, tKovraEmpresa{});
    EXPECT_EQ(CurrentCompany().Code, 0);
}

TEST_F(LoggedInUserTest, ClearAndCopyCoverEveryField) {
    // Right 71 stands alone here and still sets MayArchive, so right 70 is not needed for it.
    const std::string record =
        testing::UserRecord({.Number = "5", .Name = "ELISA", .Departments = 4, .Rights = {71}});
    user.FillFromOfficeUser(record.data());
    user.Companies.Add({9, "FARMACIA", "Drogaria Vida", "99000112000100"});
    user.SetCurrentCompany({9, "FARMACIA", "Drogaria Vida", "99000112000100"});

    tKovraUsuarioLogado copy;
    copy.CopyFrom(&user);
    EXPECT_EQ(copy.User, user.User);
    EXPECT_EQ(copy.Number, "5");
    EXPECT_EQ(copy.Companies.Count(), 1);
    EXPECT_EQ(copy.Companies.Entry(0).DisplayName, "Drogaria Vida");
    EXPECT_EQ(copy.CurrentCompany.Code, 9);
    EXPECT_EQ(copy.Departments, 4);
    EXPECT_TRUE(copy.MayArchive);

    // A null source empties the copy, including the company list and the rights taken over just
    // before.
    copy.CopyFrom(nullptr);
    EXPECT_FALSE(copy.IsLoggedIn());
    EXPECT_EQ(copy.Number, "");
    EXPECT_EQ(copy.Companies.Count(), 0);
    EXPECT_EQ(copy.Departments, 0);
    EXPECT_FALSE(copy.MayArchive);
    EXPECT_EQ(copy.CurrentCompany.Code, 0);
}

}  // namespace
}  // namespace kovra
