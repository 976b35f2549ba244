// The settings file shared by real processes.
#include "platform/Folders.h"
#include "platform/RegistryFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The section's key as it is written in the settings file, for looking it up with Document::key.
const QString kFileKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Q9X3\\HotKey_Q9X3\\File");

// nullopt when the file cannot be opened; otherwise whatever parse gives, which the tests treat as
// false for an unreadable file.
std::optional<platform::registry::Document> parseSettings() {
    QFile f(platform::folders::settingsFile());
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return platform::registry::parse(f.readAll());
}

void resetSettings() {
    // Removes the whole settings folder, so the lock and any temporary files go with the file.
    QDir(QFileInfo(platform::folders::settingsFile()).absolutePath()).removeRecursively();
}

}  // namespace

TEST(RegProcesses, TwoWritersAtOnceLoseNothing) {
    resetSettings();
    constexpr int kCount = 150;
    QProcess a, b;
    // Both writers run at once, each writing kCount values under its own prefix.
    a.start(HOTKEY_REG_WRITER, {"distinct", "A", QString::number(kCount)});
    b.start(HOTKEY_REG_WRITER, {"distinct", "B", QString::number(kCount)});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    auto doc = parseSettings();
    ASSERT_TRUE(doc);
    const auto* key = doc->key(kFileKey);
    ASSERT_TRUE(key);
    int missing = 0;
    for (int i = 0; i < kCount; ++i)
        for (const char* prefix : {"A", "B"}) {
            const auto* v = key->value(prefix + QString::number(i));
            // Value A<i> or B<i> must hold dword i; a lost or wrong value counts as missing.
            if (!v || v->data != platform::registry::dwordBytes(i)) ++missing;
        }
    EXPECT_EQ(missing, 0);
}

TEST(RegProcesses, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    resetSettings();
    // A large file makes every rewrite long enough to be hit by the kill.
    platform::registry::Document padding;
    auto& other = padding.addKey("HKEY_CURRENT_USER\\Software\\Padding");
    for (int i = 0; i < 1000; ++i)
        other.set({"Value" + QString::number(i), platform::registry::kSz, QByteArray(40, 'p')});
    QDir().mkpath(QFileInfo(platform::folders::settingsFile()).absolutePath());
    QFile file(platform::folders::settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(platform::registry::serialise(padding));
    file.close();
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(HOTKEY_REG_WRITER, {"loop"});
        ASSERT_TRUE(writer.waitForStarted());
        // Let it finish a few writes, then kill it wherever it is.
        // Meanwhile a reader without the lock must never see a broken file.
        const int wanted = 3 + round % 5;
        QByteArray seen;
        int brokenReads = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Reads the file between the writer's steps without taking the lock; each
                // unparseable read counts.
                if (!parseSettings()) ++brokenReads;
                writer.waitForReadyRead(1);
                seen += writer.readAllStandardOutput();
                // Counts the newlines the writer has printed so far against wanted.
                return seen.count('\n') >= wanted;
            },
            20000));
        EXPECT_EQ(brokenReads, 0);
        writer.kill();
        writer.waitForFinished();
        auto doc = parseSettings();
        ASSERT_TRUE(doc);
        const auto* big = doc->key(kFileKey)->value("Big");
        ASSERT_TRUE(big);
        // Big holds either of the two 200-byte contents in full, never a mix or a cut.
        EXPECT_TRUE(big->data == QByteArray(200, 'a') || big->data == QByteArray(200, 'b'));
    }
    // Temporary files of killed writers are cleared by the next write.
    QProcess last;
    last.start(HOTKEY_REG_WRITER, {"distinct", "Z", "1"});
    ASSERT_TRUE(last.waitForFinished());
    const QStringList left = QDir(QFileInfo(platform::folders::settingsFile()).absolutePath())
                                 .entryList(QDir::Files | QDir::Hidden);
    // Only the settings file and its lock remain, so the temporary files of the killed writers are
    // gone.
    EXPECT_EQ(left, QStringList({"HotKey_Q9X3.reg", "HotKey_Q9X3.reg.lock"}));
}
