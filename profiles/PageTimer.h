#pragma once

// A page's one-shot timer, handed in so that a test runs out the time itself
// instead of waiting for it.

#include <functional>
#include <memory>

namespace profiles {

class PageTimer {
  public:
    virtual ~PageTimer() = default;
    // Runs the handler once, ms from now; a running timer starts again.
    virtual void start(int ms) = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;

    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }

  protected:
    void timeUp() {
        if (handler_) handler_();
    }

  private:
    std::function<void()> handler_;
};

// Makes a page's timers; empty means real ones (Qt's, on the event loop).
using PageTimers = std::function<std::unique_ptr<PageTimer>()>;
std::unique_ptr<PageTimer> makePageTimer(const PageTimers& timers);

}  // namespace profiles
