#include "dock/AnimatedValue.h"

#include "dock/AnimationClock.h"
#include "dock/WindowOnScreen.h"

#include <QPauseAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace pellorin {

namespace {

// The shortest wait between the steps of a paced value.
constexpr double kPaceFrameMs = 1000.0 / 60;

} // namespace

AnimatedValue::AnimatedValue(QWidget* widget, double initial)
    : QObject(widget), widget_(widget), repainted_(initial), motion_(new QSequentialAnimationGroup(this)),
      delay_(new QPauseAnimation(motion_)), animation_(new QVariantAnimation(motion_)), value_(initial),
      target_(initial)
{
    // The delay is a pause on the same clock as every animation, not a timer beside it: a busy
    // machine that runs the clock late runs it late for all of them alike, so values started
    // together keep their distance.
    motion_->addAnimation(delay_);
    motion_->addAnimation(animation_);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Setting up a stopped animation makes Qt report a value of its own; only a running
        // animation moves the value.
        if (animation_->state() == QAbstractAnimation::Running)
            apply(value.toDouble());
    });
    connect(motion_, &QAbstractAnimation::stateChanged, this, [this] { updateBusy(); });
    // A movement that ran its course ends exactly on its target, whatever its curve's last step.
    connect(motion_, &QAbstractAnimation::finished, this, [this] { settleAt(target_); });
}

bool AnimatedValue::isRunning() const
{
    return steps_.running || motion_->state() == QAbstractAnimation::Running;
}

void AnimatedValue::animateTo(double target, int milliseconds, const QEasingCurve& curve, int delayMs)
{
    if (target == target_ && (isRunning() || value_ == target))
        return;
    target_ = target;
    motion_->stop();
    steps_.running = false;
    if (pacer_)
        pacer_->stop();
    updateBusy();
    // In a stowed window nothing moves.
    if (AnimationClock::finishing() || WindowOnScreen::isStowed(widget_) || milliseconds <= 0 || value_ == target) {
        settleAt(target);
        return;
    }
    if (stepped_) {
        // The delay, too, runs on the clock its widget's frames go by.
        steps_ = {AnimationClock::now() + std::max(0, delayMs), milliseconds, curve, value_, true};
        updateBusy();
        pace();
        return;
    }
    delay_->setDuration(std::max(0, delayMs));
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    animation_->setDuration(milliseconds);
    animation_->setEasingCurve(curve);
    motion_->start();
}

void AnimatedValue::setPaced(bool paced)
{
    if (paced == static_cast<bool>(pacer_))
        return;
    if (paced)
        pacer_ = std::make_unique<FrameClock::Frame>([this] {
            // A step served within its early window draws the value at the moment it was aimed
            // at (the frame clock counts whole milliseconds: one more may have been let early).
            // A clock that stands still never comes near the moment.
            const double elapsed = static_cast<double>(AnimationClock::now() - steps_.startMs);
            stepTo(steps_.aimedMs - elapsed <= steps_.earlyMs + 1 ? std::max(elapsed, steps_.aimedMs) : elapsed);
            pace();
        });
    else
        pacer_.reset();
    stepped_ = paced;
}

void AnimatedValue::pace()
{
    if (!pacer_)
        return;
    if (!steps_.running) {
        pacer_->stop();
        return;
    }
    const double elapsed = static_cast<double>(AnimationClock::now() - steps_.startMs);
    double wait = kPaceFrameMs;
    // It may come a little late to share a wake-up: a quarter of its wait, at most 8 ms; a
    // step found on the curve a quarter of its wait late or early however long (a slow bar's
    // step then rides the frames of whatever else moves, at most a quarter of its way to the
    // next pixel off).
    bool steps = false;
    if (elapsed < 0) {
        // Waiting out its delay.
        wait = -elapsed;
    } else if (const double span = std::abs(target_ - steps_.from); step_ && span > 0) {
        // The first moment the curve stands a repaint step from the last repaint: found frame
        // by frame (1/60 s) from where the value stands (a step served early puts it a little
        // ahead of now), then by halving the frame it falls in. A curve that turns back (a
        // spring past its target) may never again go a whole step; then it is the moment it
        // comes to stay near its target.
        if (const double stepSize = step_(); stepSize > 0) {
            const double from = std::max(elapsed, steps_.shownMs);
            const double settles = settleMoment(from, stepSize);
            if (settles <= from) {
                finish();
                return;
            }
            const auto stepped = [&](double at) { return std::abs(valueAt(at) - repainted_) >= stepSize; };
            double low = from;
            double high = settles;
            for (double at = from + kPaceFrameMs; at < settles; at += kPaceFrameMs) {
                if (stepped(at)) {
                    high = at;
                    break;
                }
                low = at;
            }
            if (high < settles) {
                while (high - low > 0.5) {
                    const double middle = (low + high) / 2;
                    (stepped(middle) ? high : low) = middle;
                }
            }
            wait = std::max(from + kPaceFrameMs, high) - elapsed;
            steps = true;
        }
    }
    const double slack = steps ? wait / 4 : std::min(8.0, wait / 4);
    const int dueInMs = static_cast<int>(std::ceil(wait));
    // Only a step found on the curve is aimed at a moment of it; any other frame takes now.
    steps_.aimedMs = steps ? elapsed + dueInMs : std::numeric_limits<double>::lowest();
    steps_.earlyMs = steps ? std::floor(wait / 4) : 0;
    pacer_->start(dueInMs, static_cast<int>(slack), static_cast<int>(steps_.earlyMs));
}

void AnimatedValue::step()
{
    stepTo(static_cast<double>(AnimationClock::now() - steps_.startMs));
}

void AnimatedValue::stepTo(double elapsedMs)
{
    if (!steps_.running || elapsedMs < 0)
        return;
    const double at = std::max(elapsedMs, steps_.shownMs);
    if (at >= steps_.milliseconds || AnimationClock::finishing() || WindowOnScreen::isStowed(widget_)) {
        finish();
        return;
    }
    steps_.shownMs = at;
    // A paced value that stays near its target from now on ends there now (see settleMoment).
    if (pacer_ && step_) {
        if (const double stepSize = step_(); stepSize > 0 && settleMoment(at, stepSize) <= at) {
            finish();
            return;
        }
    }
    apply(valueAt(at));
}

double AnimatedValue::valueAt(double elapsedMs) const
{
    // As Qt's animation of a number interpolates it.
    return steps_.from + (target_ - steps_.from) * steps_.curve.valueForProgress(elapsedMs / steps_.milliseconds);
}

double AnimatedValue::settleMoment(double elapsedMs, double stepSize)
{
    // Found once per movement and step: frame by frame (1/60 s) from its start, as the steps
    // are found, the last moment the curve stands half a step or more from its target, then the
    // halving of the frame after it.
    if (steps_.settleStep != stepSize) {
        const double length = steps_.milliseconds;
        const auto away = [&](double at) { return std::abs(valueAt(at) - target_) >= stepSize / 2; };
        std::optional<double> lastAway;
        for (double at = 0; at < length; at += kPaceFrameMs) {
            if (away(at))
                lastAway = at;
        }
        double settles = 0;
        if (lastAway) {
            double low = *lastAway;
            double high = std::min(low + kPaceFrameMs, length);
            while (high - low > 0.01) {
                const double middle = (low + high) / 2;
                (away(middle) ? low : high) = middle;
            }
            settles = high;
        }
        steps_.settleStep = stepSize;
        steps_.settlesMs = settles;
    }
    return std::max(elapsedMs, steps_.settlesMs);
}

void AnimatedValue::finish()
{
    if (pacer_)
        pacer_->stop();
    if (!isRunning())
        return;
    motion_->stop();
    steps_.running = false;
    settleAt(target_);
    updateBusy();
}

void AnimatedValue::updateBusy()
{
    // The movement, its delay included, counts as running on the animation clock.
    if (isRunning()) {
        if (!busy_)
            busy_ = std::make_unique<AnimationClock::Delay>();
    } else {
        busy_.reset();
    }
}

void AnimatedValue::setValue(double value)
{
    if (pacer_)
        pacer_->stop();
    motion_->stop();
    const bool stepping = steps_.running;
    steps_.running = false;
    target_ = value;
    settleAt(value);
    if (stepping)
        updateBusy();
}

void AnimatedValue::settleAt(double value)
{
    apply(value);
    emit settled(value);
}

void AnimatedValue::apply(double value)
{
    if (value == value_)
        return;
    value_ = value;
    if (step_ && value != target_) {
        if (const double step = step_(); step > 0 && std::abs(value - repainted_) < step) {
            emit changed(value);
            return;
        }
    }
    repainted_ = value;
    if (repaint_)
        repaint_();
    else
        widget_->update(repaintArea());
    emit changed(value);
}

QRect AnimatedValue::repaintArea() const
{
    if (const QRect area = area_ ? area_() : QRect(); !area.isEmpty())
        return area;
    return widget_->rect();
}

} // namespace pellorin
