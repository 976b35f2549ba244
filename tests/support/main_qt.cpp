/*
 * Enters the sandbox, makes the QApplication and installs translations, all before any test runs.
 */
#include "Sandbox.h"
#include "resources/Translations.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testsupport::enterSandbox();
    QApplication app(argc, argv);
    resources::installTranslations();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
