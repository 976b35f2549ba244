// hubshot OUTPUT_DIR: writes hub-<page>.png, the settings hub on each of its
// eight pages, from the real widgets, in the desktop's language. Runs on a
// fresh settings file of its own, so the pages show the factory settings.

#include "panel/CJSetAll.h"
#include "resources/Translations.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hubshot OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    // The folder fields show the end of their path: make it read like a home.
    const QByteArray user = home.path().toLocal8Bit() + "/export/home/user";
    qputenv("HOME", user);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, home.path().toLocal8Bit() + "/" + name);
    QDir().mkpath(QString::fromLocal8Bit(user) + "/Documents");
    QDir(home.path())
        .mkdir("XDG_RUNTIME_DIR", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    resources::installTranslations();
    registerSettingsHub();
    const std::array<const char*, CJSetAll::kPageCount> names{
        "file", "application1", "application2", "fax", "ocr", "copy", "email", "settings"};
    CJSetAll hub;
    hub.show();
    for (int page = 1; page <= CJSetAll::kPageCount; ++page) {
        hub.ShowPage(page);
        QApplication::processEvents();
        const QString file = out + QStringLiteral("/hub-%1.png").arg(names[page - 1]);
        if (!hub.grab().save(file)) {
            std::fprintf(stderr, "hubshot: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
