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

#include <algorithm>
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
    QStringList args{QStringLiteral("-silent"),
                     QStringLiteral("-locations"),
                     QStringLiteral("none"),
                     QStringLiteral("-no-obsolete"),
                     QStringLiteral("-tr-function-alias"),
                     QStringLiteral("QT_TRANSLATE_NOOP+=HOTKEY_TRANSLATE_NOOP"),
                     QStringLiteral("-I"),
                     QString::fromStdString(testsupport::sourceDir())};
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

namespace {

struct Literal {
    QString text;
    int line = 0;
    bool marked = false;  // inside a call that translates it (or only traces it)
};

// The string literals of a C++ file, with whether a call that hands them to
// the translation tools encloses them. Comments are skipped; adjacent
// literals are one text.
QList<Literal> literalsOf(const QString& code) {
    static const QSet<QString> marking{
        QStringLiteral("tr"), QStringLiteral("translate"), QStringLiteral("QT_TR_NOOP"),
        QStringLiteral("QT_TRANSLATE_NOOP"), QStringLiteral("HOTKEY_TRANSLATE_NOOP"),
        // Lines of the test builds' trace file: read by tests, not by people.
        QStringLiteral("trace"),
        // Why the scan reports refused a worker's report: for the log.
        QStringLiteral("broken")};
    QList<Literal> out;
    QList<QString> calls;  // the name before each open parenthesis
    QString lastWord;
    int line = 1;
    bool joinNext = false;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c == u'\n') {
            ++line;
            continue;
        }
        if (c == u'/' && i + 1 < n && code[i + 1] == u'/') {
            while (i < n && code[i] != u'\n') ++i;
            --i;
            continue;
        }
        if (c == u'/' && i + 1 < n && code[i + 1] == u'*') {
            for (i += 2; i + 1 < n && !(code[i] == u'*' && code[i + 1] == u'/'); ++i)
                if (code[i] == u'\n') ++line;
            ++i;
            continue;
        }
        if (c == u'#' && (i == 0 || code[i - 1] == u'\n')) {  // preprocessor lines
            while (i < n && code[i] != u'\n') ++i;
            --i;
            continue;
        }
        if (c == u'\'') {
            for (++i; i < n && code[i] != u'\''; ++i)
                if (code[i] == u'\\') ++i;
            joinNext = false;
            continue;
        }
        if (c == u'"') {
            const bool raw = i > 0 && code[i - 1] == u'R';
            QString text;
            const int startLine = line;
            if (raw) {
                const qsizetype open = code.indexOf(u'(', i);
                const QString end = u')' + code.mid(i + 1, open - i - 1) + u'"';
                const qsizetype close = code.indexOf(end, open);
                text = code.mid(open + 1, close - open - 1);
                line += static_cast<int>(text.count(u'\n'));
                i = close + end.size() - 1;
            } else {
                for (++i; i < n && code[i] != u'"'; ++i) {
                    if (code[i] == u'\\' && i + 1 < n) {
                        text += code[i + 1] == u'n' ? QChar(u'\n') : code[i + 1];
                        ++i;
                    } else {
                        text += code[i];
                    }
                }
            }
            bool marked = false;
            for (const QString& call : calls) marked = marked || marking.contains(call);
            if (joinNext && !out.isEmpty()) {
                out.last().text += text;
            } else {
                out << Literal{text, startLine, marked};
            }
            joinNext = true;
            continue;
        }
        if (c.isSpace()) continue;
        joinNext = false;
        if (c.isLetterOrNumber() || c == u'_') {
            qsizetype j = i;
            while (j < n && (code[j].isLetterOrNumber() || code[j] == u'_')) ++j;
            lastWord = code.mid(i, j - i);
            i = j - 1;
            continue;
        }
        if (c == u'(') {
            calls << lastWord;
        } else if (c == u')') {
            if (!calls.isEmpty()) calls.removeLast();
        }
        lastWord.clear();
    }
    return out;
}

// Words for people: two words of letters in a row, one of them in lower
// case (names of settings values and file formats are not).
bool looksLikeWords(const QString& text) {
    static const QRegularExpression words(
        QStringLiteral("\\b[A-Za-z]+'?[a-z]* [a-z]{2,}\\b|\\b[a-z]{2,} [A-Za-z]{2,}\\b"));
    return words.match(text).hasMatch();
}

// Every program the user meets: the panel and its libraries, the scanner's
// worker, hotkey-monitor, hotkey-sendfax and hotkey-ocr.
QStringList userFacingSources() {
    QStringList files = translatedSources();
    files << QString::fromStdString(testsupport::sourceDir()) +
                 QStringLiteral("/tools/hotkey-ocr/main.cpp");
    files.removeDuplicates();
    return files;
}

}  // namespace

// A text for people written straight into the code never reaches a
// translator: every literal that reads as words is in tr() (or marked with
// QT_TRANSLATE_NOOP / HOTKEY_TRANSLATE_NOOP), in every program.
TEST(Translations, EveryTextForPeopleGoesThroughTheTranslations) {
    // Literals that read as words but are no text for people, with why.
    const QSet<QString> notForPeople{
        // Names of stored settings values, fixed by the settings file's format.
        QStringLiteral("Fit to paper"),
        QStringLiteral("Print paper size"),
        // Answers of one process to another: the single instance's socket
        // and the monitors' replies on the system bus.
        QStringLiteral("ERR button"),
        QStringLiteral("ERR function"),
        QStringLiteral("ERR unknown request"),
        QStringLiteral("ERR malformed"),
        QStringLiteral("not scanbd's user"),
        QStringLiteral("not the active desktop session"),
        // Why a settings file does not parse: kept for tests, never shown
        // (the user is told that the file cannot be read).
        QStringLiteral("malformed text value"),
        QStringLiteral("malformed dword value"),
        QStringLiteral("malformed hex value"),
        QStringLiteral("unknown value type"),
        QStringLiteral("not a registry export"),
        QStringLiteral("malformed key"),
        QStringLiteral("malformed value name"),
        QStringLiteral("value outside a key"),
        // The log line and refusal of a worker's report, for developers.
        QStringLiteral("hotkey: the scan worker's report was refused: %s\n"),
        // The scan worker's answer when someone starts it by hand.
        QStringLiteral("%s: started by HotKey_Q9X3 and hotkey-monitor, not by hand\n"),
        // The launcher has no Qt and so no translations: what it says when
        // the running panel does not answer, or the program cannot be found.
        QStringLiteral("HotKey_Q9X3: the running instance did not answer\n"),
        QStringLiteral("HotKey_Q9X3: cannot start %s: %s\n"),
        QStringLiteral("the program"),
        QStringLiteral("the running program did not run it"),
    };
    const QStringList files = userFacingSources();
    ASSERT_GT(files.size(), 20);
    for (const QString& check :
         {QStringLiteral("/acquisition/worker/ScanWorker.cpp"), QStringLiteral("/monitor/main.cpp"),
          QStringLiteral("/tools/hotkey-ocr/main.cpp"),
          QStringLiteral("/tools/hotkey-sendfax/main.cpp")})
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const QString& f) {
            return f.endsWith(check);
        })) << check.toStdString();
    // The system's words for an error follow the locale's message language,
    // not the program's: platform::errorText says them.
    static const QRegularExpression systemWords(QStringLiteral("\\bstrerror\\s*\\("));
    QStringList found;
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString code = QString::fromUtf8(file.readAll());
        // The launcher has no Qt (see notForPeople); a UserText's english()
        // is for logs and tests.
        if (code.contains(systemWords) && !path.endsWith(QLatin1String("/app/Launcher.cpp")) &&
            !path.endsWith(QLatin1String("/resources/UserText.h")))
            found << path + QStringLiteral(": strerror()");
        for (const Literal& l : literalsOf(code)) {
            // The document the word processor converts: markup, not words.
            if (l.text.contains(QLatin1String("office:"))) continue;
            if (l.marked || !looksLikeWords(l.text) || notForPeople.contains(l.text)) continue;
            found << QStringLiteral("%1:%2: \"%3\"").arg(path).arg(l.line).arg(l.text);
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The scanner of the test itself: what it must find, and what it must not.
TEST(Translations, TheTextScanTellsWordsInTrFromWordsOutside) {
    const QString code = QStringLiteral(
        "// a comment with words in it\n"
        "auto a = tr(\"Scan the page\");\n"
        "auto b = QCoreApplication::translate(\"Ctx\",\n"
        "    \"Two lines \" \"of words\");\n"
        "showMessage(QStringLiteral(\"The file is gone\"));\n"
        "const char* k = HOTKEY_TRANSLATE_NOOP(\"UserText\", \"Device busy\");\n"
        "reg.ReadDword(\"Print Number\", n, 1);\n"
        "qWarning(\"hotkey-monitor: cannot start %s\", x);\n"
        "f(R\"(raw words here)\");\n"
        "char q = '\"'; g(\"last one\");\n");
    QStringList outside;
    for (const Literal& l : literalsOf(code))
        if (!l.marked && looksLikeWords(l.text)) outside << l.text;
    EXPECT_EQ(outside, QStringList({"The file is gone", "hotkey-monitor: cannot start %s",
                                    "raw words here", "last one"}));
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
