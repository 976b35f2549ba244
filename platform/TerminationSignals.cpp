#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {
int pipeFds[2] = {-1, -1};
// SIGHUP comes when the terminal the program was started from closes.
constexpr int kHandled[] = {SIGTERM, SIGINT, SIGHUP};
bool handled[NSIG] = {};

void onSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}
}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // scanbd runs its action scripts with every signal blocked, and what they
    // start inherits that mask: the handlers would never run.
    sigset_t unblock;
    sigemptyset(&unblock);
    for (int number : kHandled) {
        struct sigaction before {};
        ::sigaction(number, nullptr, &before);
        // Started with a hangup ignored (nohup): it stays ignored.
        if (number == SIGHUP && before.sa_handler == SIG_IGN) continue;
        ::sigaction(number, &action, nullptr);
        sigaddset(&unblock, number);
        handled[number] = true;
    }
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    for (int number : kHandled)
        if (handled[number]) {
            ::signal(number, SIG_DFL);
            handled[number] = false;
        }
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1) emit terminationRequested(byte);
}

}  // namespace platform
