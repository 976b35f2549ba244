/*
 * Supplies a page's one-shot timer: the given factory's timer when one is set, otherwise one
 * backed by a QTimer whose timeout calls the stored handler.
 */
#include "profiles/PageTimer.h"

#include <QTimer>

namespace profiles {
namespace {

class QtPageTimer final : public PageTimer {
  public:
    QtPageTimer() {
        timer_.setSingleShot(true);
        // The connection ends with timer_, a member, so the captured this stays valid while it can
        // fire.
        QObject::connect(&timer_, &QTimer::timeout, [this] { timeUp(); });
    }
    void start(int ms) override { timer_.start(ms); }
    bool isActive() const override { return timer_.isActive(); }
    int interval() const override { return timer_.interval(); }

  private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<PageTimer> makePageTimer(const PageTimers& timers) {
    if (timers) return timers();
    return std::make_unique<QtPageTimer>();
}

}  // namespace profiles
