/*
 * Types key sequences into a calculator one character at a time and compares the display after the
 * last key. Each case gets a new calculator, so no pending operation or error carries over.
 */
#include "foundation/calculadora.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(Calculadora, KeySequencesShowTheirResults) {
    struct Case {
        const char* keys;
        const char* display;
    };
    // Both '.' and ',' enter decimals, but the display uses a comma. In 200+10% the percent key
    // shows 20, and = then adds it to 200.
    const Case cases[] = {
        {"", "0"},         {"12", "12"},      {"12+30=", "42"},
        {"2+3*4=", "20"},  // left to right
        {"10/4=", "2,5"},  {"1,5*2=", "3"},   {"0.1+0.2=", "0,3"},
        {"7-10=", "-3"},   {"123\b", "12"},   {"5+", "5"},
        {"5+=", "5"},      {"200+10%", "20"}, {"200+10%=", "220"},
        {"8/0=", "Erro"},  {"8/0=C", "0"},    {"8/0=C3+4=", "7"},
        {"2+3=*2=", "10"},  // a result goes on as the first operand
        {",5", "0,5"},
    };
    for (const Case& c : cases) {
        tCalculadora calculator;
        for (const char* key = c.keys; *key != '\0'; ++key)
            calculator.Press(*key);
        EXPECT_EQ(calculator.Display(), c.display) << c.keys;
    }
}

TEST(Calculadora, IgnoresKeysItDoesNotKnow) {
    tCalculadora calculator;
    EXPECT_FALSE(calculator.Press('x'));
    EXPECT_TRUE(calculator.Press('4'));
    EXPECT_EQ(calculator.Display(), "4");
}

}  // namespace
}  // namespace kovra
