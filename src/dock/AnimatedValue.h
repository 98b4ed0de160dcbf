#pragma once

#include "dock/AnimationClock.h"
#include "dock/FrameClock.h"

#include <QEasingCurve>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>

class QPauseAnimation;
class QSequentialAnimationGroup;
class QVariantAnimation;
class QWidget;

namespace pellorin {

// A number a view draws from (a hover or selection progress, an opacity) that moves to each
// new target over a given curve, repainting its widget on every step. A new target takes
// over from wherever the value stands. It runs on the AnimationClock (a finishing clock sets
// the target at once); in a stowed window (WindowOnScreen) it takes its target at once. Owned by the widget; main thread only.
class AnimatedValue final : public QObject {
    Q_OBJECT
public:
    AnimatedValue(QWidget* widget, double initial);

    double value() const { return value_; }
    double target() const { return target_; }
    bool isRunning() const;

    // Moves to `target` over `milliseconds`, starting after `delayMs`. A zero duration (or a
    // target already reached) sets the value at once.
    void animateTo(double target, int milliseconds, const QEasingCurve& curve, int delayMs = 0);
    // Sets the value at once, stopping any movement.
    void setValue(double value);
    // Repaints only this part of the widget on each step (a figure that moves in a small
    // corner of a card); the whole widget when none is given or it gives an empty one.
    void setRepaintArea(std::function<QRect()> area) { area_ = std::move(area); }
    // Calls `repaint` instead of repainting the widget on each step (a part its widget paints
    // at frames of its own).
    void setRepaint(std::function<void()> repaint) { repaint_ = std::move(repaint); }
    // The part of the widget a step repaints, in the widget's coordinates: the area given, or
    // the whole widget.
    QRect repaintArea() const;
    QWidget* widget() const { return widget_; }
    // While moving, repaints only once the value has gone `step` past the last repaint, and
    // always at the target: for a value drawn as a length, one device pixel's share of it (a
    // bar that grows by two pixels over a second repaints twice, not sixty times). None or 0:
    // every step repaints.
    void setRepaintStep(std::function<double()> step) { step_ = std::move(step); }
    // Moves only at its widget's own frames, each a call of `step()`, instead of on Qt's
    // animation timer (60 Hz): a value that moves beside a part with frames of its own wakes the
    // program once for both, and only as often as those frames. Its time is the AnimationClock's
    // (`now`); the widget steps it while it runs and ends it (`finish`) when its frames stop.
    void setSteppedByWidget(bool stepped) { stepped_ = stepped; }
    // Steps itself on the FrameClock instead of Qt's animation timer, once at each moment it
    // has gone its repaint step past the last repaint (a figure that rolls 12 device pixels
    // over 0.4 s wakes the program 12 times, not 24), no closer together than 1/60 s; without a
    // repaint step, at 60 frames a second. A curve that overshoots (a spring) is followed the
    // same way, repainting where it has turned back a step. With a repaint step, it ends on its
    // target at the first moment from which its curve stays within half a step of it (a
    // spring's small overshoot draws nothing, and its last frame need not wait for its end).
    // A step may come up to a quarter of its wait early in a wake-up of other frames; it then
    // takes the value at the moment it was aimed at, and no later step goes back from there.
    void setPaced(bool paced);
    // A frame of the widget: a stepped movement takes the value its curve has reached now, and
    // ends on its target once its time has run.
    void step();
    // Ends a movement at once on its target.
    void finish();

signals:
    void changed(double value);
    // The value has come to rest at its target: the movement ended, or the value was set at
    // once. A running movement may pass through its target on the way (a spring), so
    // `changed` to the target says nothing about rest; this does.
    void settled(double value);

private:
    void apply(double value);
    // Asks the FrameClock for the next paced step.
    void pace();
    void settleAt(double value);
    // Where a stepped movement's curve stands `elapsedMs` after its start.
    double valueAt(double elapsedMs) const;
    // The first moment from `elapsedMs` on from which a stepped movement stays within half of
    // `stepSize` of its target (`elapsedMs` when it already does); found once per movement.
    double settleMoment(double elapsedMs, double stepSize);
    // Moves a stepped movement to where its curve stands `elapsedMs` after its start, ending it
    // on its target once its time has run.
    void stepTo(double elapsedMs);
    void updateBusy();

    QWidget* widget_;
    std::function<QRect()> area_;
    std::function<void()> repaint_;
    std::function<double()> step_;
    double repainted_ = 0;
    // The delay, then the movement, in one group on the animation clock.
    QSequentialAnimationGroup* motion_;
    QPauseAnimation* delay_;
    QVariantAnimation* animation_;
    // A movement stepped by the widget: its start (AnimationClock::now), length, curve and
    // first value.
    struct Stepped {
        qint64 startMs = 0;
        int milliseconds = 0;
        QEasingCurve curve;
        double from = 0;
        bool running = false;
        // The moment it comes to stay within half a repaint step of its target, and the step
        // it was found for (none yet: -1).
        double settleStep = -1;
        double settlesMs = 0;
        // Where on its curve the value stands (steps never go back from there), and the moment
        // the next paced step is aimed at with how much earlier it may come.
        double shownMs = 0;
        double aimedMs = 0;
        double earlyMs = 0;
    };
    bool stepped_ = false;
    Stepped steps_;
    std::unique_ptr<FrameClock::Frame> pacer_;
    double value_;
    double target_;
    std::unique_ptr<AnimationClock::Delay> busy_;
};

} // namespace pellorin
