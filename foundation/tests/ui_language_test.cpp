/*
 * Tests the choice of the interface language from three locale strings: the first that is not
 * empty decides, and pt_BR is used when none is set or the deciding one is C or POSIX.
 */
#include "foundation/ui_language.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(UiLanguage, FirstSetLocaleWinsElsePortugueseOfBrazil) {
    struct Case {
        const char* LcAll;
        const char* LcMessages;
        const char* Lang;
        const char* Expected;
    };
    // POSIX in first place ends the search, so the de_DE behind it is not used. Suffixes such as
    // ".UTF-8@euro" are cut off.
    const Case cases[] = {
        {"", "", "", "pt_BR"},
        {"", "", "C", "pt_BR"},
        {"", "", "C.UTF-8", "pt_BR"},
        {"POSIX", "", "de_DE.UTF-8", "pt_BR"},
        {"", "", "pt_PT.UTF-8@euro", "pt_PT"},
        {"", "en_US.UTF-8", "pt_BR.UTF-8", "en_US"},
        {"es_AR.UTF-8", "en_US.UTF-8", "pt_BR.UTF-8", "es_AR"},
        {"", "", "fr", "fr"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiLanguage(c.LcAll, c.LcMessages, c.Lang), c.Expected)
            << c.LcAll << " | " << c.LcMessages << " | " << c.Lang;
    }
}

}  // namespace
}  // namespace kovra
