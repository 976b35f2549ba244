#include "resources/Translations.h"

#include "resources/FunctionTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace resources {

namespace {

const QString kResourceDir = QStringLiteral(":/i18n");
const QString kPrefix = QStringLiteral("hotkey_");

struct Installed {
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> qt;
};

Installed& installed() {
    static Installed translators;
    return translators;
}

void remove(std::unique_ptr<QTranslator>& t) {
    if (t) QCoreApplication::removeTranslator(t.get());
    t.reset();
}

}  // namespace

QString installTranslations(const QLocale& locale) {
    Installed& now = installed();
    remove(now.program);
    remove(now.qt);

    // The first of the user's languages that we carry wins; English is the
    // source text, so its translator only exists to prove the file complete.
    auto program = std::make_unique<QTranslator>();
    QString language = QStringLiteral("en");
    if (program->load(locale, QStringLiteral("hotkey"), QStringLiteral("_"), kResourceDir))
        language = QFileInfo(program->filePath()).completeBaseName().mid(kPrefix.size());
    else if (!program->load(kPrefix + language, kResourceDir))
        program.reset();
    if (program && !program->isEmpty()) {
        QCoreApplication::installTranslator(program.get());
        now.program = std::move(program);
    }

    // Qt's own buttons and dialogs speak the same language as ours.
    if (language != QLatin1String("en")) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            now.qt = std::move(qt);
        }
    }
    return language;
}

QStringList translationLanguages() {
    QStringList languages;
    for (const QString& file :
         QDir(kResourceDir).entryList({kPrefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name))
        languages << QFileInfo(file).completeBaseName().mid(kPrefix.size());
    return languages;
}

QString functionName(Function function) {
    // The labels are string literals, so each view ends in a NUL.
    return QCoreApplication::translate("Function", info(function).label.data());
}

}  // namespace resources
