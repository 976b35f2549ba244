// Screenshots of the real panel and settings window for the README:
//   screens OUTPUT_DIR
// writes, from the real widgets on a fresh settings file of their own (so
// the pages show the factory settings):
//   English                 Chinese (zh_CN)
//   panel.png               panel-zh_CN.png              the panel
//   panel-hover.png         panel-hover-zh_CN.png        the mouse on File
//   hub-<page>.png          hub-<page>-zh_CN.png         each settings page
//   panel-2x.png            panel-2x-zh_CN.png           at scale 2
//   hub-file-2x.png         hub-file-2x-zh_CN.png        at scale 2
//   hub-small-screen-2x.png                              scale 2, 1280 x 800 screen
//   document-window.png     document-window-zh_CN.png    a document of three pages
//   document-window-2x.png  document-window-2x-zh_CN.png at scale 2
// Qt takes the language and the scale once, at start: each set is made by a
// run of this program of its own,
//   screens --set LANGUAGE SCALE SCREEN_WIDTH SCREEN_HEIGHT OUTPUT_DIR

#include "delivery/QtPrintSystem.h"
#include "panel/CJSetAll.h"
#include "panel/CJSmartPanel.h"
#include "profiles/DocumentWindow.h"
#include "profiles/PageServices.h"
#include "resources/ResourceIds.h"
#include "resources/Translations.h"
#include "widgets/CSkinButton.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <cstring>

namespace {

struct Set {
    const char* language;  // as LANGUAGE and LANG give it
    double scale;
    int screenWidth, screenHeight;  // pixels
};

constexpr std::array<Set, 5> kSets{{
    {"en_US", 1, 1920, 1080},
    {"zh_CN", 1, 1920, 1080},
    {"en_US", 2, 3840, 2160},
    {"zh_CN", 2, 3840, 2160},
    {"en_US", 2, 1280, 800},
}};

bool save(QWidget& window, const QString& file) {
    if (window.grab().save(file)) return true;
    std::fprintf(stderr, "screens: cannot write %s\n", qPrintable(file));
    return false;
}

// A document of three pages being scanned, in the output folder: printed
// pages of a letter, the last one turned a quarter.
bool stageDocument(imaging::DocumentStage& stage) {
    stage.discard();
    if (!stage.create(imaging::DocumentType::Pdf)) return false;
    for (int n = 1; n <= 3; ++n) {
        QImage page(420, 594, QImage::Format_RGB888);
        page.fill(Qt::white);
        QPainter p(&page);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2F, 0x7B, 0xF5));
        p.drawRect(40, 40, 120, 22);
        p.setBrush(QColor(0x55, 0x61, 0x72));
        for (int line = 0; line < 22; ++line)
            p.drawRect(40, 100 + line * 20, line % 5 == 4 ? 200 : 340, 8);
        p.setBrush(QColor(0x1E, 0x27, 0x35));
        for (int dot = 0; dot < n; ++dot) p.drawEllipse(QPoint(370 - dot * 22, 550), 7, 7);
        p.end();
        imaging::EncodedPage encoded;
        encoded.path = stage.newPagePath("jpg");
        if (!page.save(QString::fromStdString(encoded.path), "JPEG", 90)) return false;
        encoded.width = page.width();
        encoded.height = page.height();
        encoded.dpi = {50, 50};
        if (!stage.addPage(encoded)) return false;
    }
    return stage.rotate(2, 1);
}

bool shootDocumentWindow(QWidget& owner, const QString& file) {
    imaging::DocumentStage stage(
        (QDir::homePath() + QStringLiteral("/Documents/Pelorix")).toStdString(), "File");
    if (!QDir().mkpath(QString::fromStdString(stage.folder())) || !stageDocument(stage)) {
        std::fprintf(stderr, "screens: cannot stage a document\n");
        return false;
    }
    platform::LogPromptService prompts;
    profiles::DocumentWindow window(stage, prompts, &owner);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.pageList()->setCurrentRow(2);
    window.show();
    QApplication::processEvents();
    const bool saved = save(window, file);
    stage.discard();
    return saved;
}

int shoot(const Set& set, const QString& out) {
    const QString suffix = qstrcmp(set.language, "zh_CN") == 0 ? QStringLiteral("-zh_CN") : "";
    const auto name = [&](const QString& stem) { return out + '/' + stem + suffix + ".png"; };
    platform::LogPromptService prompts;
    delivery::QtPrintSystem printers;
    const profiles::PageServices services{.prompts = prompts, .printers = printers};
    PanelFactories factories;
    HubPages hubPages;
    registerSettingsHub(factories, hubPages, services);
    CJSmartPanel panel(factories, prompts, 0);
    panel.show();
    QApplication::processEvents();

    if (set.screenWidth / set.scale < 700) {
        // The settings window on a screen too small for it.
        CJSetAll hub(hubPages, prompts, &panel);
        hub.show();
        QApplication::processEvents();
        return save(hub, out + "/hub-small-screen-2x.png") ? 0 : 1;
    }
    if (set.scale == 2) {
        CJSetAll hub(hubPages, prompts, &panel);
        hub.show();
        QApplication::processEvents();
        return save(panel, name("panel-2x")) && save(hub, name("hub-file-2x")) &&
                       shootDocumentWindow(panel, name("document-window-2x"))
                   ? 0
                   : 1;
    }

    if (!save(panel, name("panel"))) return 1;
    if (!shootDocumentWindow(panel, name("document-window"))) return 1;
    // The mouse resting on the File button: its hover picture and caption.
    CSkinButton* file = panel.control(resources::panel::File);
    const QPointF at(32, 32);
    QMouseEvent move(QEvent::MouseMove, at, file->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(file, &move);
    QApplication::processEvents();
    if (!save(panel, name("panel-hover"))) return 1;

    const std::array<const char*, CJSetAll::kPageCount> pages{
        "file", "application1", "application2", "fax", "ocr", "copy", "email", "settings"};
    CJSetAll hub(hubPages, prompts);
    hub.show();
    for (int page = 1; page <= CJSetAll::kPageCount; ++page) {
        hub.ShowPage(page);
        QApplication::processEvents();
        if (!save(hub, name(QStringLiteral("hub-%1").arg(pages[page - 1])))) return 1;
    }
    return 0;
}

// Runs one set in a fresh environment: its language, scale and screen, and a
// home folder of its own.
int runSet(int argc, char** argv) {
    const Set set{argv[2], std::atof(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
    const QString out = QDir(QString::fromLocal8Bit(argv[6])).absolutePath();
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    // The folder fields show the end of their path: make it read like a home,
    // the same on every run.
    const QByteArray user = home.path().toLocal8Bit() + "/var/export/home/user";
    qputenv("HOME", user);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, home.path().toLocal8Bit() + "/" + name);
    QDir().mkpath(QString::fromLocal8Bit(user) + "/Documents");
    QDir(home.path())
        .mkdir("XDG_RUNTIME_DIR", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString screen = home.path() + "/screen.json";
    QFile config(screen);
    if (!config.open(QIODevice::WriteOnly)) return 1;
    config.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, "
                                "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                                "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                     .arg(set.screenWidth)
                     .arg(set.screenHeight)
                     .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", QByteArray::number(set.scale));
    qputenv("LANGUAGE", set.language);
    qputenv("LANG", QByteArray(set.language) + ".UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");

    QApplication app(argc, argv);
    resources::installTranslations();
    return shoot(set, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::strcmp(argv[1], "--set") == 0) return runSet(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screens OUTPUT_DIR\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    if (!QDir().mkpath(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "screens: cannot make %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    for (const Set& set : kSets) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--set"), QLatin1String(set.language), QString::number(set.scale),
                   QString::number(set.screenWidth), QString::number(set.screenHeight),
                   QString::fromLocal8Bit(argv[1])});
        if (!run.waitForFinished(120000) || run.exitCode() != 0) ++failures;
    }
    return failures ? 1 : 0;
}
