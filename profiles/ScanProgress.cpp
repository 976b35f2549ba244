/*
 * Runs a scan on a worker thread while a modal dialog shows its progress and offers cancelling.
 * runAcquisition reads the stall limit from the settings, starts lead.acquire with a shared
 * monitor on a thread, then runs the dialog. The dialog polls the monitor every 50 ms, and the
 * thread queues finish to close it. Once the thread is joined, a failure other than a cancel that
 * carries a problem text is shown as a message.
 */
#include "profiles/ScanProgress.h"

#include "platform/CRegSettings.h"
#include "platform/ErrorText.h"
#include "platform/Prompt.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <thread>

namespace profiles {

ScanProgressDialog::ScanProgressDialog(SharedScanMonitor& monitor, const QString& deviceName,
                                       QWidget* owner)
    : QDialog(owner ? owner->window() : nullptr), monitor_(monitor) {
    setWindowTitle(deviceName);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(tr("Scanning…"), this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 0);  // busy until the size is known
    bar_->setMinimumWidth(320);
    cancel_ = new QPushButton(tr("Cancel"), this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, &ScanProgressDialog::cancel);
    timer_ = new QTimer(this);
    timer_->setInterval(50);
    connect(timer_, &QTimer::timeout, this, &ScanProgressDialog::poll);
    timer_->start();
}

int ScanProgressDialog::percent() const {
    const std::uint64_t total = monitor_.total();
    // -1 while the total is unknown; for example 30 received of 120 gives 25, and more received
    // than the total is capped at 100.
    if (total == 0) return -1;
    return static_cast<int>(std::min<std::uint64_t>(100, monitor_.received() * 100 / total));
}

void ScanProgressDialog::poll() {
    const int p = percent();
    if (p < 0) return;
    // Switches from the busy bar to a 0 to 100 scale on the first known percent.
    if (bar_->maximum() != 100) bar_->setRange(0, 100);
    bar_->setValue(p);
}

void ScanProgressDialog::cancel() {
    monitor_.requestCancel();
    cancel_->setEnabled(false);
    label_->setText(tr("Cancelling…"));
}

// Escape and closing the window come here; before finish, they only ask for a cancel, so the
// dialog stays open until the reader thread ends.
void ScanProgressDialog::reject() {
    if (finished_)
        QDialog::reject();
    else
        cancel();
}

// Reached through the reader thread's queued call; finished_ is set first, so a later reject
// closes the dialog instead of cancelling.
void ScanProgressDialog::finish() {
    finished_ = true;
    timer_->stop();
    accept();
}

std::int16_t runAcquisition(acquisition::CLead& lead, platform::PromptService& prompts,
                            QWidget* owner) {
    // How long a scan may bring nothing before it counts as hung; a lamp
    // that warms up slowly may need more than the default.
    CRegSettings reg(prompts);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Setting");
    std::uint32_t stall = 0;
    reg.ReadDword(QStringLiteral("ScanStallSeconds"), stall, 0);
    // A value of 0 or an absent value means the default; larger values are capped at 86400
    // seconds, one day.
    lead.setStallLimit(stall > 0 ? static_cast<int>(std::min<std::uint32_t>(stall, 86400))
                                 : acquisition::ScanRequest::kDefaultStallSeconds);
    SharedScanMonitor monitor;
    ScanProgressDialog dialog(monitor, QString::fromStdString(lead.sourceName()), owner);
    std::int16_t result = acquisition::kLeadScanFailed;
    // result, lead, monitor and dialog are captured by reference; the join below keeps them alive
    // until the thread ends.
    std::thread reader([&] {
        result = lead.acquire(monitor);
        // Queued: delivered by the window's own loop, even if it ends first.
        QMetaObject::invokeMethod(&dialog, "finish", Qt::QueuedConnection);
    });
    dialog.exec();
    reader.join();

    // Success and cancel stay silent, as does a failure without a problem text.
    if (result != acquisition::kLeadOk && result != acquisition::kLeadCancelled &&
        !lead.lastProblem().empty()) {
        const std::string& title =
            lead.deviceTitle().empty() ? lead.sourceName() : lead.deviceTitle();
        prompts.showMessage(platform::userText(lead.lastProblem()), platform::PromptIcon::Stop,
                            platform::PromptButtons::Ok, owner, QString::fromStdString(title));
    }
    return result;
}

}  // namespace profiles
