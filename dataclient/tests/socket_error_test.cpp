/*
 * Checks that system and resolver errors become Winsock numbers, and that those numbers become the
 * Portuguese texts shown to the user. The table of errno values runs through both translation
 * functions; the later tests cover resolver errors, numbers without a text, the complete message
 * and the server's own error codes. The expected texts are single-byte, with accented letters
 * written as hexadecimal escapes.
 */
#include "dataclient/socket_error.h"

#include <gtest/gtest.h>

#include <asio/error.hpp>
#include <cerrno>

#include "dataclient/server_error.h"

namespace kovra {
namespace {

// One row of the table: the platform's errno value and the Winsock number expected for it.
struct ErrnoCase {
    int errnoValue;
    int number;
};

class ErrnoMapping : public testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoMapping, TranslatesOntoTheWindowsNumbering) {
    const ErrnoCase c = GetParam();
    EXPECT_EQ(SocketErrorNumberFromErrno(c.errnoValue), c.number);
    // The same value wrapped in the system category must give the same number as the plain errno,
    // and each number in the table must also have a description.
    EXPECT_EQ(SocketErrorNumber(std::error_code(c.errnoValue, std::system_category())), c.number);
    EXPECT_FALSE(SocketErrorDescription(c.number).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Platform, ErrnoMapping,
    testing::Values(ErrnoCase{ECONNREFUSED, 10061}, ErrnoCase{ETIMEDOUT, 10060},
                    ErrnoCase{ECONNRESET, 10054}, ErrnoCase{EHOSTUNREACH, 10065},
                    ErrnoCase{ENETUNREACH, 10051}, ErrnoCase{ECONNABORTED, 10053},
                    ErrnoCase{EADDRINUSE, 10048}, ErrnoCase{EADDRNOTAVAIL, 10049},
                    ErrnoCase{EINPROGRESS, 10036}, ErrnoCase{EWOULDBLOCK, 10035},
                    ErrnoCase{ENOTCONN, 10057}, ErrnoCase{EACCES, 10013},
                    ErrnoCase{EHOSTDOWN, 10064}));

// Resolver errors have a category of their own, with small values that overlap errno values. The
// translation therefore has to look at the category as well as the value.
TEST(SocketErrorNumber, ResolverFailuresBecomeHostNotFoundFamily) {
    EXPECT_EQ(SocketErrorNumber(asio::error::host_not_found), 11001);
    EXPECT_EQ(SocketErrorNumber(asio::error::host_not_found_try_again), 11002);
    EXPECT_EQ(SocketErrorNumber(asio::error::no_recovery), 11003);
    EXPECT_EQ(SocketErrorNumber(asio::error::no_data), 11004);
}

// An errno without a translation passes through unchanged, so the message can still show a number.
// A number in the Winsock range may lack a description too, as 10090 does.
TEST(SocketErrorNumber, UnknownErrnoIsKeptAndHasNoDescription) {
    EXPECT_EQ(SocketErrorNumberFromErrno(ENOSPC), ENOSPC);
    EXPECT_EQ(SocketErrorDescription(ENOSPC), "");
    EXPECT_EQ(SocketErrorDescription(10090), "");
}

TEST(SocketErrorMessage, NamesCategoryNumberAndDescription) {
    EXPECT_EQ(SocketErrorMessage(kSocketErrorConnect, 10061),
              "Erro no Cliente de Dados.\rCategoria : Conex\xE3o n\xE3o completada.\r"
              "Nro do Erro : 10061  Conex\xE3o recusada ou servidor n\xE3o encontrado");
    // Category 9 has no name of its own and gets the text for an unspecified category.
    EXPECT_EQ(SocketErrorMessage(9, 11001),
              "Erro no Cliente de Dados.\rCategoria : Categoria n\xE3o especificada.\r"
              "Nro do Erro : 11001  Servidor n\xE3o encontrado");
    // Number 4 has no description, so the message ends with the two blanks that separate number
    // and text. Lines are parted by a carriage return alone.
    EXPECT_EQ(SocketErrorMessage(kSocketErrorSend, 4),
              "Erro no Cliente de Dados.\rCategoria : "
              "Envio de dados.\rNro do Erro : 4  ");
}

// A text given to the constructor replaces the fixed one, while the code is kept for Code(). Codes
// outside the table, such as 11 and -1, give an empty text.
TEST(EServidorDadosError, TakesTheFixedTextOfItsCodeUnlessGivenOne) {
    EXPECT_STREQ(EServidorDadosError(10).what(), "Conex\xE3o terminada inesperadamente.");
    EXPECT_STREQ(EServidorDadosError(9).what(), "Par\xE2mtro interno inv\xE1lido");
    EXPECT_STREQ(EServidorDadosError(2, "Tabela inexistente").what(), "Tabela inexistente");
    EXPECT_EQ(EServidorDadosError(6).Code(), 6);
    EXPECT_EQ(ServerErrorText(11), "");
    EXPECT_EQ(ServerErrorText(-1), "");
}

}  // namespace
}  // namespace kovra
