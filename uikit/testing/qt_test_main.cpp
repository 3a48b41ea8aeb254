// Entry of the widget tests: the windows' application (with its handling of
// escaped exceptions) exists before any test, runs offscreen unless told
// otherwise, and GTest then runs the tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "uikit/application.h"

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    kovra::tQvApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
