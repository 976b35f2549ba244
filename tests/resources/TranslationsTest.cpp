#include "resources/FunctionTable.h"
#include "resources/Translations.h"

#include "Sandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <set>

using namespace resources;

namespace {

struct Message {
    QString context, source, comment, translation, type;
};

QList<Message> readTs(const QString& path) {
    QList<Message> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    QXmlStreamReader xml(&file);
    QString context;
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            m = Message{context, {}, {}, {}, {}};
        } else if (name == QLatin1String("source")) {
            m.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            m.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            m.type = xml.attributes().value(QLatin1String("type")).toString();
            m.translation = xml.readElementText();
            out << m;
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return out;
}

QString translationsDir() {
    return QString::fromStdString(testsupport::sourceDir()) +
           QStringLiteral("/resources/translations");
}

QStringList translatedSources() {
    QFile list(QString::fromStdString(testsupport::binaryDir()) +
               QStringLiteral("/resources/translated_sources.lst"));
    if (!list.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::set<QString> placeholders(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("%L?\\d+"));
    std::set<QString> found;
    for (const auto& m : marker.globalMatch(text)) found.insert(m.captured());
    return found;
}

std::string where(const Message& m) {
    return (m.context + QStringLiteral(" / \"") + m.source + QLatin1Char('"')).toStdString();
}

}  // namespace

// lupdate over the code into copies of the .ts files: a text new in the code,
// or one nobody translated, shows up as unfinished in the copy.
TEST(Translations, EveryTextOfTheCodeIsTranslatedIntoEveryLanguage) {
    const QStringList sources = translatedSources();
    ASSERT_GT(sources.size(), 20);
    const QStringList files = QDir(translationsDir()).entryList({QStringLiteral("*.ts")});
    ASSERT_TRUE(files.contains(QStringLiteral("hotkey_en.ts")));
    ASSERT_TRUE(files.contains(QStringLiteral("hotkey_zh_CN.ts")));

    QTemporaryDir copies;
    ASSERT_TRUE(copies.isValid());
    QStringList args{QStringLiteral("-silent"), QStringLiteral("-locations"),
                     QStringLiteral("none"),    QStringLiteral("-no-obsolete"),
                     QStringLiteral("-I"),      QString::fromStdString(testsupport::sourceDir())};
    args << sources << QStringLiteral("-ts");
    for (const QString& f : files) {
        ASSERT_TRUE(QFile::copy(translationsDir() + QLatin1Char('/') + f, copies.filePath(f)));
        QFile(copies.filePath(f)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        args << copies.filePath(f);
    }
    QProcess lupdate;
    lupdate.start(QStringLiteral(HOTKEY_LUPDATE), args);
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    for (const QString& f : files) {
        const QList<Message> messages = readTs(copies.filePath(f));
        EXPECT_GT(messages.size(), 50) << f.toStdString();
        for (const Message& m : messages) {
            EXPECT_TRUE(m.type.isEmpty())
                << f.toStdString() << ": " << m.type.toStdString() << ": " << where(m)
                << " (run the update_translations target and translate it)";
            EXPECT_FALSE(m.translation.isEmpty()) << f.toStdString() << ": " << where(m);
            EXPECT_EQ(placeholders(m.translation), placeholders(m.source))
                << f.toStdString() << ": " << where(m);
        }
    }
}

// Texts written straight into the code instead of through tr() never reach a
// translator; the Chinese ones are the easy ones to spot.
TEST(Translations, NoChineseTextOutsideTheTranslations) {
    static const QRegularExpression han(
        QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}"
                       "\\x{FF00}-\\x{FFEF}]"));
    for (const QString& path : translatedSources()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        int line = 0;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString text = in.readLine();
            ++line;
            EXPECT_FALSE(text.contains(han))
                << path.toStdString() << ":" << line << ": " << text.toStdString();
        }
    }
}

TEST(Translations, TheDesktopLanguagePicksTheTranslationAndEnglishIsTheFallback) {
    const struct {
        const char* locale;
        const char* language;
        const char* copy;      // the name of a function
        const char* qtButton;  // one of Qt's own texts
    } cases[] = {
        {"zh_CN", "zh_CN", "复印", "取消"}, {"en_US", "en", "Copy", "Cancel"},
        {"en_GB", "en", "Copy", "Cancel"},  {"de_DE", "en", "Copy", "Cancel"},
        {"fr_FR", "en", "Copy", "Cancel"},  {"C", "en", "Copy", "Cancel"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installTranslations(QLocale(QString::fromLatin1(c.locale))),
                  QString::fromLatin1(c.language))
            << c.locale;
        EXPECT_EQ(functionName(Function::Copy), QString::fromUtf8(c.copy)) << c.locale;
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                  QString::fromUtf8(c.qtButton))
            << c.locale;
    }
    installTranslations();
    EXPECT_EQ(translationLanguages(), QStringList({"en", "zh_CN"}));
}
