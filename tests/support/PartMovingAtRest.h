#pragma once

#include "dock/FrameClock.h"

namespace pellorin::test {

// A part moving at rest on the frame clock, as the water does: each frame asks for the next
// 1/24 s on, a quarter of that late at most. Counts its frames.
class PartMovingAtRest {
public:
    static constexpr int kFrameMs = 1000 / 24;

    PartMovingAtRest() { ask(); }

    int frames() const { return frames_; }
    void stop() { frame_.stop(); }

private:
    void ask() { frame_.start(kFrameMs, kFrameMs / 4); }

    int frames_ = 0;
    FrameClock::Frame frame_{[this] {
        ++frames_;
        ask();
    }};
};

} // namespace pellorin::test
