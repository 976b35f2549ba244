// `HotKey_Q9X3 --run file` on the simulated Pelorix Q9X3, as a user runs it:
// what it says when its settings cannot be read or the scanner fails, in the
// user's language, and where the scan goes.
#include "PelorixDevice.h"
#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>

namespace {

// One run of the real program in a home of its own.
class ProgramRun {
  public:
    explicit ProgramRun(const QString& name)
        : root_(QString::fromStdString(testsupport::sandbox()) + "/" + name) {
        QDir(root_).removeRecursively();
        for (const char* sub :
             {"home/.config", "home/.local/share", "home/.cache", "home/Documents", "runtime"})
            QDir().mkpath(root_ + "/" + sub);
        ::chmod(QFile::encodeName(root_ + "/runtime").constData(), 0700);
    }
    ~ProgramRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    QString config() const { return root_ + "/home/.config/Q9X3"; }
    QString settingsFile() const { return config() + "/HotKey_Q9X3.reg"; }
    QString defaultFolder() const { return root_ + "/home/Documents/Pelorix"; }
    QString trace() const {
        QFile f(root_ + "/trace.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The texts of the message boxes, in order.
    QStringList messages() const {
        static const QRegularExpression line(
            QStringLiteral("^\\d+ message \\[[^\\]]*\\] icon=\\d+: "),
            QRegularExpression::MultilineOption);
        QStringList out;
        const QString t = trace();
        for (auto it = line.globalMatch(t); it.hasNext();) {
            const auto m = it.next();
            const qsizetype end =
                t.indexOf(QRegularExpression(QStringLiteral("\n\\d+ ")), m.capturedEnd());
            out << t.mid(m.capturedEnd(), end < 0 ? -1 : end - m.capturedEnd()).trimmed();
        }
        return out;
    }

    // Runs `--run file` until the function has ended; prefix goes before the
    // program (e.g. setpriv and its options).
    bool runFile(const std::map<std::string, std::string>& device, const QStringList& prefix = {}) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root_ + "/home");
        env.insert("XDG_CONFIG_HOME", root_ + "/home/.config");
        env.insert("XDG_DATA_HOME", root_ + "/home/.local/share");
        env.insert("XDG_CACHE_HOME", root_ + "/home/.cache");
        env.insert("XDG_RUNTIME_DIR", root_ + "/runtime");
        env.insert("HOTKEY_TRACE_FILE", root_ + "/trace.log");
        for (const auto& [key, value] : device)
            env.insert(QString::fromStdString(key), QString::fromStdString(value));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args = prefix;
        args << HOTKEY_EXECUTABLE << "--run"
             << "file";
        process_.start(args.takeFirst(), args);
        if (!process_.waitForStarted()) return false;
        const bool ended = QTest::qWaitFor(
            [&] {
                return trace().contains("dispatch run ended") ||
                       process_.state() == QProcess::NotRunning;
            },
            120000);
        ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
        process_.waitForFinished(30000);
        return ended && trace().contains("dispatch run ended");
    }

  private:
    QString root_;
    QProcess process_;
};

QString numberedScan(const QString& folder, const QString& name) {
    return folder + "/" + name + "0001.Jpg";
}

// English words left in a text once the names that stay as they are (paths,
// the program's and the scanner's names) are taken out.
QStringList englishWords(QString text, const QStringList& kept) {
    for (const QString& k : kept) text.remove(k);
    text.remove(QStringLiteral("HotKey_Q9X3"));
    text.remove(QStringLiteral("Pelorix Q9X3"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    QStringList found;
    for (auto it = word.globalMatch(text); it.hasNext();) found << it.next().captured();
    return found;
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

}  // namespace

// When the settings cannot be read, the scan takes the built-in name and
// folder (File0001.Jpg in Documents/Pelorix), and one message says why, in
// the user's language; an empty stored folder is the default folder too.
TEST(RealRun, UnreadableSettingsScanToTheBuiltInNameAndFolder) {
#ifndef HOTKEY_TEST_HOOKS
    GTEST_SKIP() << "the program's trace hook is not built (-DHOTKEY_TEST_HOOKS=ON)";
#endif
    testsupport::PelorixDevice device("pelorix-settings");
    const QByteArray stored =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Q9X3\\HotKey_Q9X3\\File]\n"
        "\"Filename\"=\"Mine\"\n"
        "\"Filepath\"=\"%1\"\n";
    auto writeSettings = [&](ProgramRun& run, const QString& folder) {
        QDir().mkpath(run.config());
        QFile f(run.settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString::fromLatin1(stored).arg(folder).toUtf8());
    };
    struct Case {
        const char* name;
        std::function<void(ProgramRun&)> prepare;
        int messages;          // message boxes expected
        const char* because;   // what the message names as the cause
        QStringList prefix;    // what runs the program
        const char* scanName;  // the name the scan is saved under
    };
    // Root reads a file of mode 000; without the capabilities that let it,
    // it meets the permissions as any user does.
    const QStringList asPlainOwner =
        runningAsRoot() ? QStringList{"setpriv", "--bounding-set=-dac_override,-dac_read_search"}
                        : QStringList{};
    const std::vector<Case> cases{
        {"folder-is-a-file",
         [](ProgramRun& run) {
             QFile f(run.config());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         1,
         "不是文件夹",
         {},
         "File"},
        {"mode-000",
         [&](ProgramRun& run) {
             writeSettings(run, "/tmp");
             ASSERT_EQ(::chmod(QFile::encodeName(run.settingsFile()).constData(), 0), 0);
         },
         1, "权限", asPlainOwner, "File"},
        {"link-loop",
         [](ProgramRun& run) {
             QDir().mkpath(run.config());
             ASSERT_EQ(::symlink("HotKey_Q9X3.reg", QFile::encodeName(run.settingsFile())), 0);
         },
         1,
         "符号链接",
         {},
         "File"},
        // The stored name stays; only the folder was missing.
        {"empty-folder", [&](ProgramRun& run) { writeSettings(run, ""); }, 0, "", {}, "Mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.prefix.isEmpty() && QStandardPaths::findExecutable(c.prefix[0]).isEmpty()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": root reads a file of mode 000, and "
                      << "setpriv is not there to take that right away\n";
            continue;
        }
        ProgramRun run(QString::fromLatin1("settings-") + c.name);
        c.prepare(run);
        ASSERT_TRUE(run.runFile(device.environment(), c.prefix)) << qPrintable(run.trace());
        const QStringList messages = run.messages();
        ASSERT_EQ(messages.size(), c.messages) << qPrintable(messages.join("\n"));
        if (c.messages > 0) {
            EXPECT_TRUE(messages[0].contains(run.config())) << qPrintable(messages[0]);
            EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.because)))
                << qPrintable(messages[0]);
            EXPECT_EQ(englishWords(messages[0], {run.settingsFile(), run.config()}), QStringList())
                << qPrintable(messages[0]);
        }
        EXPECT_TRUE(QFileInfo::exists(numberedScan(run.defaultFolder(), c.scanName)))
            << qPrintable(QDir(run.defaultFolder()).entryList().join(' '));
        EXPECT_FALSE(QFileInfo::exists("/0001.Jpg"));
        QFile::remove("/0001.Jpg");
    }
}

// A scanner that fails says why in the user's language, whatever words the
// scanner interface has for it.
TEST(RealRun, DeviceFailuresAreToldInTheUsersLanguage) {
#ifndef HOTKEY_TEST_HOOKS
    GTEST_SKIP() << "the program's trace hook is not built (-DHOTKEY_TEST_HOOKS=ON)";
#endif
    testsupport::PelorixDevice device("pelorix-failures");
    struct Case {
        const char* status;  // the simulated scanner's status; "" for no scanner at all
        const char* words;   // what the Chinese message holds
    };
    const Case cases[] = {
        {"jammed", "卡纸"},        {"no-docs", "没有文档"}, {"cover-open", "盖"},
        {"io-error", "输入/输出"}, {"device-busy", "忙"},   {"", "未找到扫描仪"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ProgramRun run(QString::fromLatin1("failure-") + (*c.status ? c.status : "none"));
        auto env = device.environment();
        if (*c.status) {
            device.setStatus(c.status);
        } else {
            // A scanner interface that knows no backend at all.
            const QString empty = QString::fromStdString(testsupport::sandbox()) + "/no-backends";
            QDir().mkpath(empty);
            QFile(empty + "/dll.conf").open(QIODevice::WriteOnly);
            env["SANE_CONFIG_DIR"] = empty.toStdString();
        }
        ASSERT_TRUE(run.runFile(env)) << qPrintable(run.trace());
        const QStringList messages = run.messages();
        ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join("\n"));
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.words))) << qPrintable(messages[0]);
        EXPECT_EQ(englishWords(messages[0], {}), QStringList()) << qPrintable(messages[0]);
        EXPECT_FALSE(QFileInfo::exists(numberedScan(run.defaultFolder(), "File")));
    }
    device.setStatus("none");
}
