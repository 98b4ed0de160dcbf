#pragma once

#include <QtGlobal>

#include <functional>

namespace pellorin {

// One timer for the views that step themselves at rest (the water, a scrolling title): each
// asks for its next frame at a moment and says how much later, and how much earlier, it may
// come. The program wakes at the earliest of the frames' latest moments and serves every frame
// whose earliest moment has come by then. Frames that fall due within a few milliseconds of
// each other thus share one wake-up instead of one each. Main thread only.
namespace FrameClock {

// Milliseconds on the clock's steady time, from an arbitrary start.
qint64 now();

// A view's place on the clock: one frame asked for at a time, its step called when it comes
// (and then no longer asked for until it is started again).
class Frame {
public:
    explicit Frame(std::function<void()> step);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Asks for the frame at `dueMs` (clock time), to come no later than `slackMs` after it and
    // no earlier than `earlyMs` before it; replaces the frame asked for before. It never wakes
    // the program before its latest moment: it comes early only in a wake-up of another frame.
    // A step that may come early draws what it was aimed at (its due moment), not what stands
    // at the moment it is served.
    void startAt(qint64 dueMs, int slackMs, int earlyMs = 0);
    // The same, `milliseconds` from now.
    void start(int milliseconds, int slackMs, int earlyMs = 0) { startAt(now() + milliseconds, slackMs, earlyMs); }
    // The same, at the clock's next beat of `periodMs` (its moments that are whole multiples of
    // it) after the one this frame was last aimed at: views that step at the same rate thus
    // wake the program once for all of them. Returns the moment aimed at.
    qint64 startOnBeat(int periodMs, int slackMs, int earlyMs = 0);
    void stop();
    bool isActive() const { return dueMs_ >= 0; }
    // When the frame asked for is due (clock time); -1 when none is.
    qint64 dueMs() const { return dueMs_; }

private:
    friend struct Clock;
    std::function<void()> step_;
    qint64 dueMs_ = -1;
    qint64 earliestMs_ = -1;
    qint64 latestMs_ = -1;
    // The beat the frame was last asked for on (a frame come early runs before it).
    qint64 beatMs_ = -1;
};

// Runs `done` once the clock has served every frame of the wake-up under way, before the program
// goes back to its events; asked for again in the same wake-up, it still runs once. Outside a
// wake-up it runs at once. Work that every step of a wake-up may need, done once for them all
// (sending what they drew to the X server in one write).
void afterSteps(void (*done)());

// How many times the clock has woken the program so far (each serving one or more frames).
qint64 wakeUps();
// How many frames are asked for now.
int framesAsked();
// When the earliest of the frames asked for is due (clock time); -1 when none is.
qint64 nextDueMs();

} // namespace FrameClock

} // namespace pellorin
