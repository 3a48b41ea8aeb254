/*
 * Runs ServerRefusal over a table of server names and versions and compares the exact text of each
 * refusal, where an empty text means the server is accepted.
 */
#include "dataclient/server_check.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

constexpr const char* kName = "KOVRA SERVIDOR DE DADOS OFICINA";

// The minimum itself, 20200416, passes, while 20200415.99 is refused and shown with two decimals.
// A name that differs only in case is refused as well.
TEST(ServerCheckTest, NameMustMatchExactlyAndVersionMustReachTheMinimum) {
    struct Case {
        const char* name;
        double version;
        std::string refusal;
    } cases[] = {
        {kName, 20200416, ""},
        {kName, 20210221, ""},
        {"kovra servidor de dados oficina", 20210221,
         "Servidor de Dados (kovra servidor de dados oficina) incorreto."},
        {"", 20210221, "Servidor de Dados () incorreto."},
        {kName, 20200415.99,
         "Vers\xE3o do Servidor de Dados (20200415.99) deve ser igual ou superior a 20200416.00"},
        {kName, 0,
         "Vers\xE3o do Servidor de Dados (0.00) deve ser igual ou superior a 20200416.00"},
        // The name is checked first.
        {"OUTRO", 1, "Servidor de Dados (OUTRO) incorreto."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerRefusal(c.name, c.version, kName), c.refusal) << c.name << c.version;
    }
    // With no expected name, any server name passes. The version here is above the minimum, so
    // this line says nothing about old versions.
    EXPECT_EQ(ServerRefusal("QUALQUER", 20210221, ""), "");
}

}  // namespace
}  // namespace kovra
