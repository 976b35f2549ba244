// The words and the keyboard of the hub's eight pages, with the program's own
// pages: every caption in the user's language at its control, every control
// named for screen readers, and Tab in reading order.

#include "HubTestSupport.h"
#include "TestServices.h"
#include "panel/CJSetAll.h"
#include "panel/CJSmartPanel.h"
#include "platform/RecordingPrompt.h"
#include "profiles/CJCopy.h"
#include "profiles/CProfilePage.h"
#include "profiles/CUpDown.h"
#include "profiles/PageCaptions.h"
#include "resources/Bitmaps.h"
#include "resources/ResourceIds.h"
#include "resources/Translations.h"
#include "widgets/CSkinButton.h"
#include "widgets/ElidedPathEdit.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <map>

#include <vector>

using namespace hubtest;

namespace {

constexpr int kCopyPage = 6, kSettingsPage = 8;
const char* const kPageNames[] = {"File", "App 1", "App 2", "Fax",
                                  "OCR",  "Copy",  "Email", "Buttons"};

bool interactive(const QWidget* w) {
    if (!w->isVisible()) return false;
    return (w->focusPolicy() & Qt::TabFocus) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const CUpDown*>(w);
}

// A control of a page by its ID: profile pages name them ctl<ID>, the
// assignment page by the bare number.
QWidget* controlOf(QWidget* page, int id) {
    for (const QString& name : {QStringLiteral("ctl%1").arg(id), QString::number(id)})
        if (auto* w = page->findChild<QWidget*>(name)) return w;
    return nullptr;
}

QStringList captionTexts(const QWidget* page) {
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// What a screen reader says a control is: the caption it is labelled by
// (Qt on Linux gives a list's value as its name and the label as a
// relation), else its own name.
QString heardName(QAccessibleInterface* a) {
    for (const auto& [other, relation] : a->relations(QAccessible::Label)) {
        const QString label = other->text(QAccessible::Name);
        if (!label.isEmpty()) return label;
    }
    return a->text(QAccessible::Name);
}

int rowOf(const QWidget* w) {
    return w->geometry().center().y();
}

class PageWords : public ::testing::Test {
  protected:
    void SetUp() override {
        removeSettings();
        registerSettingsHub(services.factories, pages, services.pages);
        resources::installTranslations(QLocale(QStringLiteral("zh_CN")));
    }
    void TearDown() override { resources::installTranslations(); }
    // The hub, shown on every page once so that each exists.
    void open(CJSetAll& hub) {
        hub.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hub));
        for (int page = CJSetAll::kPageCount; page >= 1; --page) {
            hub.ShowPage(page);
            ASSERT_TRUE(hub.page(page)) << kPageNames[page - 1];
        }
    }

    platform::RecordingPrompt prompt;
    testsupport::TestServices services{prompt};
    HubPages pages;
};

}  // namespace

TEST_F(PageWords, EveryControlOfEveryPageHasAnAccessibleName) {
    CJSetAll hub(pages, prompt);
    open(hub);
    for (int n = 1; n <= CJSetAll::kPageCount; ++n) {
        hub.ShowPage(n);
        QWidget* page = hub.page(n);
        int controls = 0;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!interactive(w)) continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(heardName(a).trimmed().isEmpty())
                << kPageNames[n - 1] << ": " << w->objectName().toStdString() << " ("
                << w->metaObject()->className() << ")";
            ++controls;
        }
        EXPECT_GE(controls, 4) << kPageNames[n - 1];
    }

    // The names are the words beside the controls; hints are descriptions.
    const struct {
        int page, id;
        const char* name;
        const char* description;  // nullptr: not checked
    } named[] = {
        {1, 1018, "扫描模式", nullptr},
        {1, 1056, "压缩率", nullptr},
        {1, 1057, "压缩率", nullptr},
        {1, 1025, "浏览", nullptr},
        {1, 1055, "扫描后打开保存的文件夹", nullptr},
        {2, 1028, "链接扫描的图像到", nullptr},
        {2, 1029, "删除链接", nullptr},
        {2, 1030, "设置", nullptr},
        {4, 1011, "选择扫描仪", nullptr},
        {6, 1041, "亮度调整", "−100 至 100"},
        {6, 1054, "亮度调整", "−100 至 100"},
        {6, 1042, "配合页面大小", "比例和位置"},
        {6, 1043, "100%", "比例和位置"},
        {6, 1036, "打印份数", nullptr},
        {6, 1037, "选择打印机", nullptr},
        {8, 1050, "OCR 按键", nullptr},
        {8, 1007, "扫描按键", nullptr},
    };
    for (const auto& c : named) {
        hub.ShowPage(c.page);
        QWidget* w = controlOf(hub.page(c.page), c.id);
        ASSERT_TRUE(w) << c.id;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        EXPECT_EQ(heardName(a), QString::fromUtf8(c.name)) << c.id;
        if (c.description) {
            EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(c.description)) << c.id;
        }
    }
    hub.ShowPage(1);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(controlOf(hub.page(1), 1024))
                     ->text(QAccessible::Description)
                     .isEmpty());
}

TEST_F(PageWords, UnderChineseEachPageReadsItsOwnWords) {
    CJSetAll hub(pages, prompt);
    open(hub);
    const struct {
        int page;
        std::vector<const char*> texts;
    } pages[] = {
        {1,
         {"文件：保存扫描的图像", "扫描属性", "选择扫描仪", "扫描模式", "图像质量", "扫描区域",
          "保存扫描图像", "压缩率", "文件名", "保存类型", "保存文件夹", "扫描后打开保存的文件夹"}},
        {2, {"应用程序 1：保存扫描的图像并选择应用程序打开", "链接扫描的图像到", "压缩率"}},
        {3, {"应用程序 2：保存扫描的图像并选择应用程序打开", "链接扫描的图像到"}},
        {4, {"传真：用传真功能传送所保存的扫描图像", "保存扫描图像", "文件名"}},
        {5, {"文字识别：用OCR软件编辑扫描的图像", "压缩率"}},
        {6,
         {"复印：打印扫描的图像", "扫描属性", "亮度调整", "−100 至 100", "比例和位置",
          "配合页面大小", "100%", "打印机属性", "页面大小", "打印份数", "选择打印机", "打印质量",
          "打印模式"}},
        {7, {"邮件：用Mail软件传送扫描的图像", "保存类型"}},
        {8,
         {"按键设置：为扫描仪的每个按键选择功能", "扫描仪按键", "OCR 按键", "复印按键", "邮件按键",
          "扫描按键", "每个按键只能设置一种功能，不同按键不能重复"}},
    };
    for (const auto& p : pages) {
        const QStringList shown = captionTexts(hub.page(p.page));
        for (const char* text : p.texts)
            EXPECT_TRUE(shown.contains(QString::fromUtf8(text)))
                << kPageNames[p.page - 1] << ": " << text;
    }
    // The pages without a compression field carry no label for it.
    for (int page : {4, kCopyPage})
        EXPECT_FALSE(captionTexts(hub.page(page)).contains("压缩率")) << page;
}

// In each language every caption fits the box it is set in, and a label
// stands 8 pixels left of its control, centred on it.
TEST_F(PageWords, CaptionsFitAndStandBesideTheirControls) {
    for (const char* language : {"zh_CN", "en_US"}) {
        resources::installTranslations(QLocale(QString::fromLatin1(language)));
        CJSetAll hub(pages, prompt);
        open(hub);
        for (int n = 1; n <= CJSetAll::kPageCount; ++n) {
            const auto labels = hub.page(n)->findChildren<profiles::CaptionLabel*>();
            EXPECT_GE(labels.size(), 3) << kPageNames[n - 1];
            for (const profiles::CaptionLabel* label : labels) {
                const std::string where = std::string(language) + " " + kPageNames[n - 1] + ": " +
                                          label->text().toStdString();
                EXPECT_FALSE(label->text().isEmpty()) << where;
                EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->text()),
                          label->width())
                    << where;
                if (std::string(language) == "en_US") {
                    EXPECT_FALSE(label->text().contains(QRegularExpression("\\p{Han}"))) << where;
                }
                if (label->style() != profiles::CaptionStyle::Label || !label->buddy()) continue;
                const QRect control = label->buddy()->geometry();
                EXPECT_EQ(label->geometry().right() + 1, control.left() - 8) << where;
                EXPECT_EQ(label->geometry().center().y(), control.center().y()) << where;
            }
        }
    }
}

// Tab walks each page's controls row by row, left to right, and reaches
// every one of them.
TEST_F(PageWords, TabFollowsTheReadingOrderOfEveryPage) {
    CJSetAll hub(pages, prompt);
    open(hub);
    for (int n = 1; n <= CJSetAll::kPageCount; ++n) {
        hub.ShowPage(n);
        QWidget* page = hub.page(n);
        std::vector<QWidget*> stops;
        for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible()) stops.push_back(w);
        std::vector<QWidget*> chain;
        for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain())
            if (std::find(stops.begin(), stops.end(), w) != stops.end()) chain.push_back(w);
        EXPECT_EQ(chain.size(), stops.size()) << kPageNames[n - 1];
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const QWidget* a = chain[i - 1];
            const QWidget* b = chain[i];
            const bool nextRow = rowOf(b) > rowOf(a) + 8;
            const bool sameRowRightwards = std::abs(rowOf(b) - rowOf(a)) <= 8 && b->x() > a->x();
            EXPECT_TRUE(nextRow || sameRowRightwards)
                << kPageNames[n - 1] << ": " << a->objectName().toStdString() << " then "
                << b->objectName().toStdString();
        }
    }

    // On the Copy page, real Tab presses from the scanner list.
    hub.ShowPage(kCopyPage);
    QWidget* copy = hub.page(kCopyPage);
    hub.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hub));
    controlOf(copy, 1011)->setFocus(Qt::TabFocusReason);
    const int expected[] = {1011, 1018, 1019, 1020, 1041, 1054, 1042,
                            1043, 1038, 1039, 1037, 1044, 1045};
    for (int id : expected) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_EQ(focus, controlOf(copy, id))
            << "want ctl" << id << ", focus on " << focus->objectName().toStdString();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
}

// The words are the program's, not the artwork's: the seven profile pages
// share one background, and Browse and the two link buttons one face per look.
TEST(PageArtwork, CarriesNoWords) {
    using namespace resources::bmp;
    const QImage page = resources::bitmapImage(FileBackground);
    ASSERT_FALSE(page.isNull());
    for (int id : {App1Background, App2Background, EmailBackground, FaxBackground, OcrBackground,
                   CopyBackground})
        EXPECT_EQ(resources::bitmapImage(id), page) << id;
    const int faces[][3] = {{BrowseNormal, DeleteLinkNormal, SetLinkNormal},
                            {BrowseHover, DeleteLinkHover, SetLinkHover},
                            {BrowsePressed, DeleteLinkPressed, SetLinkPressed}};
    for (const auto& look : faces) {
        EXPECT_EQ(resources::bitmapImage(look[1]), resources::bitmapImage(look[0])) << look[1];
        EXPECT_EQ(resources::bitmapImage(look[2]), resources::bitmapImage(look[0])) << look[2];
    }
}

namespace {

// Where a skinned button sets its words, after its lead word.
qreal roomFor(const CSkinButton* button) {
    const SkinCaption& c = *button->caption();
    qreal room = c.box.isEmpty() ? button->width() : c.box.width();
    if (!c.lead.isEmpty()) room -= QFontMetricsF(c.leadFont).horizontalAdvance(c.lead) + c.leadGap;
    return room;
}

}  // namespace

// In English no word of the panel, the settings window or its pages is set
// smaller than its neighbours (or cut) because it does not fit: every
// button's words fit at the button's own size, and every caption of a page
// has the size of the others of its kind.
TEST_F(PageWords, EnglishWordsFitAtTheirOwnSize) {
    resources::installTranslations(QLocale(QStringLiteral("en_US")));
    CJSmartPanel panel(services.factories, prompt, 0);
    panel.show();
    CJSetAll hub(pages, prompt);
    open(hub);
    std::vector<QWidget*> windows{&panel, &hub};
    for (int n = 1; n <= CJSetAll::kPageCount; ++n) windows.push_back(hub.page(n));
    for (QWidget* window : windows) {
        for (const CSkinButton* button : window->findChildren<CSkinButton*>()) {
            if (!button->caption() || button->text().isEmpty()) continue;
            EXPECT_LE(QFontMetricsF(button->caption()->font).horizontalAdvance(button->text()),
                      roomFor(button))
                << button->text().toStdString();
        }
    }
    for (int n = 1; n <= CJSetAll::kPageCount; ++n) {
        std::map<profiles::CaptionStyle, int> sizeOf;
        for (const profiles::CaptionLabel* label :
             hub.page(n)->findChildren<profiles::CaptionLabel*>()) {
            const int size = label->font().pixelSize();
            const auto [it, first] = sizeOf.emplace(label->style(), size);
            EXPECT_EQ(size, it->second) << kPageNames[n - 1] << ": " << label->text().toStdString();
        }
    }
    resources::installTranslations(QLocale(QStringLiteral("zh_CN")));
}

// The folder a scan goes to has a caption, and a long one shows its start
// and its end with an ellipsis between while the field is not edited.
TEST_F(PageWords, TheFolderFieldIsNamedAndShowsBothEndsOfALongPath) {
    CJSetAll hub(pages, prompt);
    open(hub);
    hub.ShowPage(1);
    auto* field = qobject_cast<ElidedPathEdit*>(controlOf(hub.page(1), 1024));
    ASSERT_TRUE(field);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(field);
    EXPECT_EQ(heardName(a), QString::fromUtf8("保存文件夹"));
    const QString path =
        QStringLiteral("/srv/scans/of/a/long/department/name/2026/December/Pelorix");
    field->setText(path);
    const QString shown = field->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/srv"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Pelorix"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(field->text(), path);
    EXPECT_TRUE(field->toolTip().startsWith(path));
    // While it is edited, the whole path.
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000));
    EXPECT_EQ(field->shownText(), path);
}
