#pragma once

#include "dock/FrameClock.h"

#include <QtGlobal>

#include <functional>

namespace pellorin {

// A step repeated every `periodMs` on the frame clock, for work done at rest that needs no
// wake-up of its own (a poll, a sample). Each step is due a whole number of periods after the
// start and may come up to a period later: it comes in the first wake-up of anything else
// after it is due (the store's tick wakes the program every second, the views' frames more
// often), and wakes the program itself only when nothing else did for a whole period. It never
// comes early, and a late one does not move the next. Main thread only.
class RepeatingFrame {
public:
    RepeatingFrame(int periodMs, std::function<void()> step);
    RepeatingFrame(const RepeatingFrame&) = delete;
    RepeatingFrame& operator=(const RepeatingFrame&) = delete;

    // The first step is due a period from now; restarts a running one.
    void start();
    void stop() { frame_.stop(); }
    bool isActive() const { return frame_.isActive(); }
    int periodMs() const { return periodMs_; }

private:
    void step();

    int periodMs_;
    std::function<void()> step_;
    qint64 dueMs_ = 0;
    FrameClock::Frame frame_;
};

} // namespace pellorin
