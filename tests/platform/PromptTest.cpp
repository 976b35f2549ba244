// The prompt service of a process without windows: nothing blocks, nothing
// is agreed.

#include "platform/Prompt.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PromptWithoutWindows, MessagesAreDeclinedAndNothingIsChosen) {
    LogPromptService prompts;
    // Each button set with the answer given without a window: Ok when it is the only choice,
    // otherwise Cancel where offered and No otherwise.
    const struct {
        PromptButtons buttons;
        PromptAnswer answer;
    } cases[] = {
        {PromptButtons::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::No},
        {PromptButtons::YesNoCancel, PromptAnswer::Cancel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            prompts.showMessage(QStringLiteral("Overwrite?"), PromptIcon::Question, c.buttons),
            c.answer)
            << static_cast<int>(c.buttons);
    // No folder and no file is ever chosen.
    EXPECT_FALSE(prompts.browseFolder(nullptr, QStringLiteral("t"), {}));
    EXPECT_FALSE(prompts.openFile(nullptr, QStringLiteral("t"), {}, {}));
}
