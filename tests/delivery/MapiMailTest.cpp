/*
 * Checks CMapiMail against a shell script named xdg-email that SetUp writes into a private folder
 * put first on PATH. The script records every argument it receives and exits with the code in
 * STUB_EXIT. Each test follows the session order CreateMessage, Logon, AttachFiles, Send,
 * FreeMessage, Logoff, then compares the recorded arguments and the outcome passed to the
 * callback. Send reports only that the program started. sendAndWait therefore registers the
 * callback first and then waits for the outcome, which arrives later.
 */
#include "delivery/CMapiMail.h"

#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace {

// A stand-in for xdg-email in a private PATH folder: it writes each argument
// followed by a NUL into a record file and exits with $STUB_EXIT.
class MailStub : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bin.isValid());
        record = bin.filePath("args");
        const QString script = bin.filePath("xdg-email");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script quotes "$@" and ends each argument with a NUL, so an argument holding spaces
        // or quotes reads back as one entry. STUB_EXIT falls back to 0 when it is unset.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" +
                record.toUtf8() + "\"\nexit \"${STUB_EXIT:-0}\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath = qgetenv("PATH");
        // The script's folder comes first, so a lookup of xdg-email finds the script before any
        // installed program.
        qputenv("PATH", bin.path().toUtf8() + ":/usr/bin:/bin");
        // Cleared so that a value left in the environment cannot change the exit code. TearDown
        // clears it again.
        qunsetenv("STUB_EXIT");

        // The name mixes a space, single quotes and a $(id) command substitution, so a test fails
        // if the path is split or expanded on its way to the program.
        scan = QString::fromStdString(testsupport::sandbox()) + "/a dir/scan 'x' $(id) 0001.jpg";
        QDir().mkpath(QFileInfo(scan).path());
        QFile s(scan);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("jpeg");
    }
    void TearDown() override {
        qputenv("PATH", oldPath);
        qunsetenv("STUB_EXIT");
    }
    // The record file exists only once the script has run, because its output redirection creates
    // it.
    bool stubRan() const { return QFile::exists(record); }
    // Sends and waits for the hand-off's outcome, which comes after Send returned.
    std::optional<platform::HandOffOutcome> sendAndWait(CMapiMail& mail, bool& sent) {
        std::optional<platform::HandOffOutcome> outcome;
        // Set before Send so that an outcome delivered right after the hand-off is not lost. The
        // lambda captures outcome by reference, and outcome lives until this method returns.
        mail.setOutcome([&outcome](const platform::HandOffOutcome& o) { outcome = o; });
        sent = mail.Send();
        // Waits up to 60 s, and only when Send succeeded. On a timeout the empty optional is
        // returned and the caller's ASSERT fails.
        if (sent) (void)QTest::qWaitFor([&] { return outcome.has_value(); }, 60000);
        return outcome;
    }
    QStringList recordedArgs() const {
        QFile f(record);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QByteArray& a : f.readAll().split('\0')) out << QString::fromUtf8(a);
        // The trailing NUL leaves one empty element at the end. An empty record splits into a
        // single empty element, so a run with no arguments gives an empty list.
        out.removeLast();  // after the last NUL
        return out;
    }

    QTemporaryDir bin{QString::fromStdString(testsupport::sandbox()) + "/bin-XXXXXX"};
    QString record, scan;
    QByteArray oldPath;
};

TEST_F(MailStub, HandsTheFileOverAsOneArgument) {
    CMapiMail mail;
    ASSERT_TRUE(mail.CreateMessage());
    EXPECT_TRUE(mail.Logon());
    ASSERT_TRUE(mail.AttachFiles({scan}));
    ASSERT_EQ(mail.attachments().size(), 1);
    const CMapiMail::Attachment a = mail.attachments().first();
    EXPECT_EQ(a.path, scan);
    EXPECT_EQ(a.name, "scan 'x' $(id) 0001.jpg");
    EXPECT_EQ(a.position, 0xFFFFFFFFu);
    EXPECT_TRUE(mail.subject().isEmpty());
    EXPECT_TRUE(mail.noteText().isEmpty());

    bool sent = false;
    const auto outcome = sendAndWait(mail, sent);
    EXPECT_TRUE(sent);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->accepted);
    // Exactly two entries prove that the awkward file name arrived whole, as a single argument
    // after --attach.
    EXPECT_EQ(recordedArgs(), QStringList({"--attach", scan}));
    mail.FreeMessage();
    mail.Logoff();
    EXPECT_FALSE(mail.hasMessage());
    EXPECT_FALSE(mail.isLoggedOn());
    EXPECT_TRUE(QFile::exists(scan));
}

TEST_F(MailStub, BadListsAttachNothing) {
    CMapiMail mail;
    mail.CreateMessage();
    ASSERT_TRUE(mail.Logon());
    // One entry without a slash rejects the whole list, so the valid scan is not attached either.
    EXPECT_FALSE(mail.AttachFiles({scan, "no-slash.jpg"}));
    EXPECT_TRUE(mail.attachments().isEmpty());
    EXPECT_FALSE(mail.AttachFiles({}));
    EXPECT_TRUE(mail.attachments().isEmpty());

    // A path ending in a slash is accepted, and its name, the part after the last slash, is empty.
    ASSERT_TRUE(mail.AttachFiles({"/tmp/folder/", scan}));
    EXPECT_EQ(mail.attachments().at(0).name, "");
    EXPECT_EQ(mail.attachments().at(1).path, scan);

    // An empty message still opens the compose window.
    mail.FreeMessage();
    mail.CreateMessage();
    mail.Logon();
    bool sent = false;
    ASSERT_TRUE(sendAndWait(mail, sent));
    EXPECT_TRUE(sent);
    EXPECT_TRUE(stubRan());
    // With no attachments the program still runs, but it gets no arguments at all.
    EXPECT_TRUE(recordedArgs().isEmpty());
}

// Send returns once the hand-off program runs; its failure comes after.
TEST_F(MailStub, FailureOrCancelIsAFailedHandOff) {
    // The script will exit with 3, which the outcome reports as not accepted, together with that
    // exit code.
    qputenv("STUB_EXIT", "3");
    CMapiMail mail;
    mail.CreateMessage();
    mail.Logon();
    ASSERT_TRUE(mail.AttachFiles({scan}));
    bool sent = false;
    const auto outcome = sendAndWait(mail, sent);
    EXPECT_TRUE(sent);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->accepted);
    EXPECT_EQ(outcome->exitCode, 3);
    EXPECT_TRUE(stubRan());
    mail.FreeMessage();
    mail.Logoff();
    EXPECT_TRUE(QFile::exists(scan));
}

TEST_F(MailStub, NoHandOffProgramMeansNoSession) {
    // PATH names a folder that does not exist, so no xdg-email is found. Logon fails and the later
    // calls fail without running anything.
    qputenv("PATH", bin.path().toUtf8() + "/empty");
    CMapiMail mail;
    mail.CreateMessage();
    EXPECT_FALSE(mail.Logon());
    EXPECT_FALSE(mail.AttachFiles({scan}));
    EXPECT_TRUE(mail.attachments().isEmpty());
    EXPECT_FALSE(mail.Send());
    EXPECT_FALSE(stubRan());

    // A program that vanishes after log-on fails the send, nothing more.
    qputenv("PATH", bin.path().toUtf8());
    CMapiMail late;
    late.CreateMessage();
    ASSERT_TRUE(late.Logon());
    // Removing the script after Logon makes Send fail, so the program is looked up again at Send
    // time.
    QFile::remove(bin.filePath("xdg-email"));
    EXPECT_FALSE(late.Send());
}

}  // namespace
