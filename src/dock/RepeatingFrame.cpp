#include "dock/RepeatingFrame.h"

#include <utility>

namespace pellorin {

RepeatingFrame::RepeatingFrame(int periodMs, std::function<void()> step)
    : periodMs_(periodMs), step_(std::move(step)), frame_([this] { this->step(); })
{
}

void RepeatingFrame::start()
{
    dueMs_ = FrameClock::now() + periodMs_;
    frame_.startAt(dueMs_, periodMs_);
}

void RepeatingFrame::step()
{
    // The next step whose latest moment is still ahead, asked for before this step, which may
    // stop or restart it. Alone, each step comes a period late, at the next one's due moment:
    // that one then comes a period later, not at once.
    const qint64 now = FrameClock::now();
    do
        dueMs_ += periodMs_;
    while (dueMs_ + periodMs_ <= now);
    frame_.startAt(dueMs_, periodMs_);
    step_();
}

} // namespace pellorin
