#pragma once

#include "dock/AnimationClock.h"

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
    // While moving, repaints only once the value has gone `step` past the last repaint, and
    // always at the target: for a value drawn as a length, one device pixel's share of it (a
    // bar that grows by two pixels over a second repaints twice, not sixty times). None or 0:
    // every step repaints.
    void setRepaintStep(std::function<double()> step) { step_ = std::move(step); }

signals:
    void changed(double value);
    // The value has come to rest at its target: the movement ended, or the value was set at
    // once. A running movement may pass through its target on the way (a spring), so
    // `changed` to the target says nothing about rest; this does.
    void settled(double value);

private:
    void apply(double value);
    void settleAt(double value);
    void updateBusy();

    QWidget* widget_;
    std::function<QRect()> area_;
    std::function<double()> step_;
    double repainted_ = 0;
    // The delay, then the movement, in one group on the animation clock.
    QSequentialAnimationGroup* motion_;
    QPauseAnimation* delay_;
    QVariantAnimation* animation_;
    double value_;
    double target_;
    std::unique_ptr<AnimationClock::Delay> busy_;
};

} // namespace pellorin
