#pragma once

// The Email profile: scan, save as a numbered file, and hand the file to the
// user's mail client as the attachment of a new message.

#include "profiles/CProfilePage.h"

class CJEmail final : public CProfilePage {
    Q_OBJECT
  public:
    explicit CJEmail(const profiles::PageServices& services, QWidget* parent = nullptr);
    ~CJEmail() override;

    void OnScan() override;

    // A mail program is there: the registered one, or the desktop's mail
    // hand-off on PATH.
    static bool mailProgramAvailable();

  protected:
    profiles::WriteOutcome writeOutput(const QString& outputName) override;
    // A single scan's file or a finished document: one attachment.
    void deliver(const QString& outputName) override;
};
