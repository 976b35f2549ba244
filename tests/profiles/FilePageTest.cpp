/*
 * Tests for the File settings page, driving CJFile through its skin buttons and its file type list
 * as a user would, then reading back the "File" section of the settings file. Each test starts
 * with no settings file, so the page begins from its defaults unless a test stores values first.
 * Clicks change only the page; OnApply stores them, OnDefaults resets and stores, and LoadSettings
 * reads stored values back in. Other tests check which file types the list offers and that a
 * failed scan leaves no files behind.
 */
#include "profiles/CJFile.h"

#include "StoredSettings.h"
#include "TestServices.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "profiles/OutputNaming.h"
#include "resources/Bitmaps.h"
#include "widgets/CSkinButton.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Falls back to 0xDEAD when the name is absent, so a test can tell "never written" apart from a
// stored 0.
std::uint32_t stored(const QString& name, std::uint32_t def = 0xDEAD) {
    return testsupport::storedDword(QStringLiteral("File"), name, def);
}

void store(const QString& name, std::uint32_t value) {
    testsupport::storeDword(QStringLiteral("File"), name, value);
}

// The check box shows the ticked picture exactly while "OpenFolder" is 1.
bool showsTicked(CSkinButton* box) {
    // The bitmap is converted to the grab's format because QImage equality also compares formats.
    return box->grab().toImage() ==
           resources::bitmapImage(195).convertToFormat(box->grab().toImage().format());
}

class FilePageTest : public ::testing::Test {
  protected:
    // Removing the settings file keeps values stored by an earlier test from being read.
    void SetUp() override { QFile::remove(platform::folders::settingsFile()); }
    platform::RecordingPrompt prompt;
    // The services report through prompt, so tests can count the messages the page showed.
    testsupport::TestServices services{prompt};
};

TEST_F(FilePageTest, OpenFolderBoxTogglesAndDefaultsClearIt) {
    CJFile page(services.pages);
    auto* box = page.skinButton(1055);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(11, 259, 20, 20));
    EXPECT_EQ(page.openFolder(), 0);
    EXPECT_FALSE(showsTicked(box));
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(page.openFolder(), 1);
    EXPECT_TRUE(showsTicked(box));
    // The click changed only the page's value, so the fallback is still returned.
    EXPECT_EQ(stored("OpenFolder"), 0xDEADu);  // kept until the next save
    page.OnApply();
    EXPECT_EQ(stored("OpenFolder"), 1u);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(page.openFolder(), 0);

    // Ticks the box again so OnDefaults has a set value to clear.
    QTest::mouseClick(box, Qt::LeftButton);
    page.OnDefaults();
    EXPECT_EQ(page.openFolder(), 0);
    EXPECT_FALSE(showsTicked(box));
    EXPECT_EQ(stored("OpenFolder"), 0u);

    store("OpenFolder", 1);
    page.LoadSettings();
    EXPECT_TRUE(showsTicked(box));
}

// "Document": off in a settings file without it and after Defaults; stored
// with the others; it collects pages only for the types that hold many.
TEST_F(FilePageTest, DocumentBoxIsOffByDefaultAndStoredWithTheOthers) {
    store("OpenFolder", 0);  // a settings file from before, without "Document"
    CJFile page(services.pages);
    auto* box = page.skinButton(1090);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(11, 287, 20, 20));
    EXPECT_EQ(page.document(), 0);
    EXPECT_FALSE(showsTicked(box));
    EXPECT_FALSE(page.collectsDocument());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(page.document(), 1);
    EXPECT_TRUE(showsTicked(box));
    page.OnApply();
    EXPECT_EQ(stored("Document"), 1u);
    EXPECT_FALSE(page.captionOf(1090).isEmpty());

    const struct {
        int type;
        bool collects;
    } types[] = {{9, true}, {1, true}, {2, false}, {0, false}, {6, false}};
    for (const auto& t : types) {
        page.list(1023)->setCurrentIndex(t.type);
        EXPECT_EQ(page.collectsDocument(), t.collects) << t.type;
    }
    page.OnDefaults();
    EXPECT_EQ(page.document(), 0);
    EXPECT_FALSE(showsTicked(box));
    EXPECT_EQ(stored("Document"), 0u);
    // A value other than 1 is off.
    store("Document", 7);
    page.LoadSettings();
    EXPECT_EQ(page.document(), 0);
}

TEST_F(FilePageTest, DocIsOfferedExactlyWhenTheDocumentCanBeWritten) {
    // Index 10 is "Doc", which exists only while a word processor is available.
    store("Filetype", 10);
    services.pages.wordProcessorAvailable = [] { return true; };
    {
        CJFile page(services.pages);
        EXPECT_EQ(page.list(1023)->count(), 11);
        EXPECT_EQ(page.list(1023)->currentText(), "Doc");
        EXPECT_FALSE(page.control(1056)->isEnabled());
    }
    services.pages.wordProcessorAvailable = [] { return false; };
    // Without a word processor the list has 10 entries, so the stored 10 falls back to index 0,
    // "Bmp", and 0 is written back.
    CJFile page(services.pages);
    EXPECT_EQ(page.list(1023)->count(), 10);
    EXPECT_EQ(page.list(1023)->currentText(), "Bmp");
    EXPECT_EQ(page.indexField(1023), 0);
    EXPECT_EQ(stored("Filetype"), 0u);
    EXPECT_FALSE(page.control(1056)->isEnabled());

    // Another stored type is left alone.
    store("Filetype", 9);
    CJFile pdf(services.pages);
    EXPECT_EQ(pdf.list(1023)->currentText(), "Pdf");
    EXPECT_EQ(stored("Filetype"), 9u);
}

TEST_F(FilePageTest, AFailedAcquisitionLeavesNoFiles) {
    CJFile page(services.pages);
    const QString folder = page.folder();
    // Reads now report a jammed device, so the scan fails partway; no file may remain in the
    // output or temporary folder.
    page.imagingControl().setDeviceOption("read-return-value", "SANE_STATUS_JAMMED");
    page.OnScan();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(platform::folders::temporary().value_or("")).entryList(QDir::Files),
              QStringList());
    // The Scan button is enabled again after the failure.
    EXPECT_TRUE(page.control(1008)->isEnabled());
    // The device's own words were shown; the profile added nothing.
    EXPECT_EQ(prompt.messages().size(), 1);
}

}  // namespace
