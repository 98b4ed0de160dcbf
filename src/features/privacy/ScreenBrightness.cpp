/*
 * Walks the backlight level from where it is to a target in timed steps, and remembers the level
 * to return to. dim() and restore() both go through ramp(), which notes the start, length and ends
 * of the walk and starts the timer that drives tick(). A saved level means dimmed or dimming;
 * restore() forgets it as the walk back begins.
 */
#include "features/privacy/ScreenBrightness.h"

#include "platform/Backlight.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr int kStepMs = 1000 / 60;

double processSeconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

ScreenBrightness::ScreenBrightness(Backlight* backlight, std::function<bool()> applies, Clock clock, QObject* parent)
    : QObject(parent), backlight_(backlight), applies_(std::move(applies)), clock_(std::move(clock))
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kStepMs);
    connect(&timer_, &QTimer::timeout, this, &ScreenBrightness::tick);
}

ScreenBrightness::~ScreenBrightness() = default;

bool ScreenBrightness::usable() const
{
    return backlight_ && backlight_->canSet() && (!applies_ || applies_());
}

double ScreenBrightness::now() const
{
    return clock_ ? clock_() : processSeconds();
}

void ScreenBrightness::ramp(double target, double seconds)
{
    timer_.stop();
    if (!usable())
        return;
    const std::optional<double> current = backlight_->level();
    // The level is also set directly when it cannot be read, as a walk needs a starting point.
    // Past this test walkSeconds_ is above 0, so tick() can divide by it.
    if (seconds <= 0 || !current || std::abs(*current - target) <= closeEnough) {
        backlight_->setLevel(target);
        return;
    }
    walkStart_ = now();
    walkSeconds_ = seconds;
    fromLevel_ = *current;
    toLevel_ = target;
    timer_.start();
}

void ScreenBrightness::tick()
{
    if (!timer_.isActive())
        return;
    if (!usable()) {
        timer_.stop();
        return;
    }
    // Progress comes from the clock, not from counting steps, so late ticks do not lengthen the
    // walk. From 0.8 to 0 in 1.2 seconds, 0.3 seconds gives t = 0.25, eased 0.15625 and level
    // 0.675.
    const double t = std::min(1.0, std::max(0.0, (now() - walkStart_) / walkSeconds_));
    const double eased = t * t * (3 - 2 * t);
    const float level = float(fromLevel_) + (float(toLevel_) - float(fromLevel_)) * float(eased);
    backlight_->setLevel(level);
    if (t >= 1.0)
        timer_.stop();
}

void ScreenBrightness::dim()
{
    if (!usable())
        return;
    // A second dim() during the walk down keeps the first level: with 0.8 saved and the panel now
    // at 0.3, 0.8 stays saved.
    if (!savedLevel_) {
        // Without a level to come back to, the backlight is left alone: dimming it would
        // leave the screen dark after the cover comes down.
        const std::optional<double> current = backlight_->level();
        if (!current)
            return;
        savedLevel_ = current;
    }
    ramp(0.0, dimSeconds);
}

void ScreenBrightness::restore(double seconds)
{
    if (!savedLevel_) {
        timer_.stop();
        return;
    }
    const double level = *savedLevel_;
    savedLevel_.reset();
    ramp(level, seconds);
}

void ScreenBrightness::restoreNow()
{
    // A walk back that is still running ends at its target.
    const bool walkingBack = timer_.isActive() && !savedLevel_;
    timer_.stop();
    if (!savedLevel_ && !walkingBack)
        return;
    // During a walk back the saved level is already forgotten, but toLevel_ still holds it.
    const double level = savedLevel_ ? *savedLevel_ : toLevel_;
    savedLevel_.reset();
    if (backlight_ && backlight_->canSet())
        backlight_->setLevelNow(level);
}

} // namespace pellorin
