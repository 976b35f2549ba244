/*
 * Enters the sandbox, then runs the Google Test suites.
 */
#include "Sandbox.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testsupport::enterSandbox();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
