#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/HandOff.h"

// Hands files to the user's mail client as the attachments of a new message
// and opens its compose window (xdg-email), where the user adds recipients
// and sends. One mailer for one message:
//   CreateMessage, Logon, AttachFiles, Send, FreeMessage, Logoff.
class CMapiMail {
  public:
    struct Attachment {
        QString path;                         // the full path
        QString name;                         // the part after the last '/'
        std::uint32_t position = 0xFFFFFFFF;  // not placed inside the text
    };

    // Uses the given hand-off program, or xdg-email found on PATH.
    explicit CMapiMail(const QString& program = {});
    virtual ~CMapiMail();
    CMapiMail(const CMapiMail&) = delete;
    CMapiMail& operator=(const CMapiMail&) = delete;

    // A new message without recipients, with empty subject and text.
    bool CreateMessage();
    // Succeeds when the hand-off program is there.
    bool Logon();
    // Attaches full paths in order. Fails, attaching nothing, without a
    // session or message, for an empty list, or when a path has no '/'.
    bool AttachFiles(const QStringList& paths);
    // Hands the message to the mail client and returns at once: true when
    // the hand-off program started. Whether the client accepted the message
    // reaches the outcome set below, later.
    bool Send();
    void setOutcome(std::function<void(const platform::HandOffOutcome&)> outcome) {
        outcome_ = std::move(outcome);
    }
    void FreeMessage();
    void Logoff();

    bool hasMessage() const { return message_.has_value(); }
    bool isLoggedOn() const { return session_; }
    QList<Attachment> attachments() const {
        return message_ ? message_->files : QList<Attachment>{};
    }
    QString subject() const { return subject_; }
    QString noteText() const { return noteText_; }
    QString program() const { return program_; }

    // The arguments Send gives the hand-off program for these attachments.
    static QStringList handOffArguments(const QList<Attachment>& files);

  private:
    struct Message {
        QList<Attachment> files;
    };

    QString program_;  // empty: no hand-off program
    bool session_ = false;
    std::optional<Message> message_;
    std::function<void(const platform::HandOffOutcome&)> outcome_;
    const QString subject_;
    const QString noteText_;
};
