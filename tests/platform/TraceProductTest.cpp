// TraceFile.cpp compiled here without HOTKEY_TEST_HOOKS, as in the program a
// user runs: the trace variable is not read, nothing is written, and
// messages still go to a person.

#include "Sandbox.h"
#include "platform/Prompt.h"
#include "platform/Trace.h"

#include <QFileInfo>

#include <gtest/gtest.h>

TEST(TraceInTheProduct, TheTraceVariableChangesNothing) {
    const QString file = QString::fromStdString(testsupport::sandbox()) + "/trace.log";
    qputenv("HOTKEY_TRACE_FILE", QFile::encodeName(file));
    EXPECT_FALSE(platform::traceEnabled());
    platform::trace(QStringLiteral("a line"));
    // No trace prompt is offered: main keeps the real dialogs.
    EXPECT_EQ(platform::tracePromptIfEnabled(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(file));
    qunsetenv("HOTKEY_TRACE_FILE");
}
