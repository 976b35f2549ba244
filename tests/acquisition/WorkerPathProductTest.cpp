// WorkerProcess.cpp compiled here without HOTKEY_TEST_HOOKS, as in the
// program a user runs: HOTKEY_SCAN_WORKER, in the program's environment or in
// the one a press brings, does not make it run another program as its worker.

#include "acquisition/WorkerProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

TEST(WorkerPathInTheProduct, TheWorkerVariableIsNotRead) {
    const std::string other = "/bin/false";
    ::setenv("HOTKEY_SCAN_WORKER", other.c_str(), 1);
    const std::string own = acquisition::WorkerProcess::path();
    ::unsetenv("HOTKEY_SCAN_WORKER");
    const std::vector<std::string> pressEnvironment = {"HOTKEY_SCAN_WORKER=" + other};
    const std::string fromPress = acquisition::WorkerProcess::path(&pressEnvironment);

    EXPECT_NE(own, other);
    EXPECT_NE(fromPress, other);
    EXPECT_EQ(own, acquisition::WorkerProcess::path());
    EXPECT_EQ(fromPress, acquisition::WorkerProcess::path());
}
