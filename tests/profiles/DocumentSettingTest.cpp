// The "Document" setting on every page whose types can hold many pages:
// off in a settings file from before it and after Defaults, stored with the
// others, and collecting pages exactly for those types.

#include "StoredSettings.h"
#include "TestServices.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "profiles/CJEmail.h"
#include "profiles/CJFax.h"
#include "profiles/CJFile.h"
#include "profiles/CJOcr.h"
#include "profiles/OpenDocument.h"
#include "widgets/CSkinButton.h"

#include <QComboBox>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Case {
    const char* name;
    const char* section;
    std::function<std::unique_ptr<CProfilePage>(const profiles::PageServices&)> make;
    QPoint box;
    // File-type indices with whether a press then collects a page.
    std::vector<std::pair<int, bool>> types;
};

template <class Page>
std::unique_ptr<CProfilePage> makePage(const profiles::PageServices& services) {
    return std::make_unique<Page>(services);
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DocumentSetting : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override { QFile::remove(platform::folders::settingsFile()); }
    platform::RecordingPrompt prompt;
    testsupport::TestServices services{prompt};
};

TEST_P(DocumentSetting, IsOffUntilTurnedOnAndStoredWithTheOthers) {
    const Case c = GetParam();
    const QString section = QString::fromLatin1(c.section);
    // A settings file from before the setting.
    testsupport::storeDword(section, "Scanmode", 1);
    auto page = c.make(services.pages);
    auto* box = page->skinButton(1090);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(c.box, QSize(20, 20)));
    EXPECT_FALSE(page->captionOf(1090).isEmpty());
    EXPECT_EQ(page->document(), 0);
    for (const auto& [type, collects] : c.types) {
        page->list(1023)->setCurrentIndex(type);
        EXPECT_FALSE(page->collectsDocument()) << type;
    }
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(page->document(), 1);
    for (const auto& [type, collects] : c.types) {
        page->list(1023)->setCurrentIndex(type);
        EXPECT_EQ(page->collectsDocument(), collects) << type;
    }
    page->OnApply();
    EXPECT_EQ(testsupport::storedDword(section, "Document", 0xDEAD), 1u);
    page->OnDefaults();
    EXPECT_EQ(page->document(), 0);
    EXPECT_EQ(testsupport::storedDword(section, "Document", 0xDEAD), 0u);
    // Only 1 is on.
    testsupport::storeDword(section, "Document", 7);
    page->LoadSettings();
    EXPECT_EQ(page->document(), 0);
    testsupport::storeDword(section, "Document", 1);
    page->LoadSettings();
    EXPECT_EQ(page->document(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DocumentSetting,
    ::testing::Values(
        Case{"File",
             "File",
             &makePage<CJFile>,
             {11, 287},
             {{9, true}, {1, true}, {2, false}, {0, false}}},
        Case{"Email",
             "Email",
             &makePage<CJEmail>,
             {11, 259},
             {{9, true}, {1, true}, {2, false}, {8, false}}},
        Case{"Ocr", "Ocr", &makePage<CJOcr>, {11, 259}, {{0, true}, {1, false}, {2, false}}},
        // The fax's pages are one PDF whatever its single type shows.
        Case{"Fax", "Fax", &makePage<CJFax>, {11, 259}, {{0, true}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Pdf comes after Email's nine older types: a stored index keeps its type.
TEST(EmailTypes, PdfIsAppendedAfterTheOlderTypes) {
    QFile::remove(platform::folders::settingsFile());
    platform::RecordingPrompt prompt;
    const testsupport::TestServices services{prompt};
    testsupport::storeDword("Email", "Filetype", 8);
    CJEmail page(services.pages);
    QComboBox* types = page.list(1023);
    ASSERT_EQ(types->count(), 10);
    EXPECT_EQ(types->itemText(8), "Emf");
    EXPECT_EQ(types->itemText(9), "Pdf");
    EXPECT_EQ(page.fileType(), "Emf");
}

}  // namespace
