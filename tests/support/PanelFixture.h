#pragma once

// A test that presses the running panel's buttons: a clean settings file, the
// profiles' runners registered, the panel shown, prompts recorded. For tests
// that link hotkey_panel and hotkey_profiles.

#include "TestServices.h"
#include "panel/CJSmartPanel.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "profiles/ProfileRunners.h"
#include "widgets/CSkinButton.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class PanelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::remove(platform::folders::settingsFile());
        profiles::registerProfileRunners(services.factories, services.pages);
        panel = std::make_unique<CJSmartPanel>(services.factories, prompt, 0);
        panel->show();
    }
    void TearDown() override { panel.reset(); }

    // A left click in the middle of the panel's button id.
    void click(int id) {
        CSkinButton* button = panel->control(id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    platform::RecordingPrompt prompt;
    TestServices services{prompt};
    std::unique_ptr<CJSmartPanel> panel;
};

}  // namespace testsupport
