#include "dock/AnimationClock.h"

#include <QAbstractAnimation>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimerEvent>

namespace pellorin {

namespace {

// Qt's default frame interval for animations.
constexpr int kFrameMs = 16;
// How far a finishing clock jumps at each step: past the end of any animation of the program.
constexpr qint64 kFinishingJumpMs = 3600 * 1000;

class Driver final : public QAnimationDriver {
public:
    qint64 elapsed() const override
    {
        return standingStill_ ? standing_ : QAnimationDriver::elapsed() + jumped_;
    }

    void setStandingStill(bool still)
    {
        if (still == standingStill_)
            return;
        // The time goes on from where it stood, either way.
        if (still)
            standing_ = elapsed();
        else
            jumped_ = standing_ - QAnimationDriver::elapsed();
        standingStill_ = still;
    }
    bool standingStill() const { return standingStill_; }

    void step(int milliseconds)
    {
        standing_ += milliseconds;
        if (isRunning())
            advance();
    }

    void setFinishing(bool finishing)
    {
        finishing_ = finishing;
        if (timer_.isActive())
            timer_.start(finishing ? 0 : kFrameMs, this);
    }
    bool finishing() const { return finishing_; }

protected:
    void start() override
    {
        // Qt counts the time of a run from its start.
        standing_ = 0;
        jumped_ = 0;
        QAnimationDriver::start();
        timer_.start(finishing_ ? 0 : kFrameMs, this);
    }
    void stop() override
    {
        timer_.stop();
        QAnimationDriver::stop();
    }
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != timer_.timerId()) {
            QAnimationDriver::timerEvent(event);
            return;
        }
        if (finishing_)
            jumped_ += kFinishingJumpMs;
        advance();
    }

private:
    QBasicTimer timer_;
    qint64 jumped_ = 0;
    qint64 standing_ = 0;
    bool finishing_ = false;
    bool standingStill_ = false;
};

// The time of stepped animations: real time shifted by `shift`, or `standing` while the clock
// stands still.
struct SteppedTime {
    QElapsedTimer real;
    qint64 shift = 0;
    qint64 standing = 0;
    bool still = false;

    SteppedTime() { real.start(); }
    qint64 now() const { return still ? standing : real.elapsed() + shift; }
    void setStill(bool standStill)
    {
        if (standStill == still)
            return;
        // The time goes on from where it stood, either way.
        if (standStill)
            standing = now();
        else
            shift = standing - real.elapsed();
        still = standStill;
    }
};

SteppedTime& steppedTime()
{
    static SteppedTime time;
    return time;
}

Driver*& installed()
{
    static Driver* driver = nullptr;
    return driver;
}

int pendingDelays = 0;

} // namespace

namespace AnimationClock {

qint64 now()
{
    return steppedTime().now();
}

qint64 nowShiftedBy(qint64 realMs)
{
    const SteppedTime& time = steppedTime();
    return time.now() + (time.still ? 0 : realMs);
}

void install()
{
    if (installed())
        return;
    installed() = new Driver;
    installed()->install();
}

bool running()
{
    return installed() && (installed()->isRunning() || pendingDelays > 0);
}

bool timerRunning()
{
    return installed() && installed()->isRunning();
}

Delay::Delay()
{
    ++pendingDelays;
}

Delay::~Delay()
{
    --pendingDelays;
}

bool finishing()
{
    return installed() && installed()->finishing();
}

void setFinishing(bool finishing)
{
    install();
    installed()->setFinishing(finishing);
}

bool standingStill()
{
    return installed() && installed()->standingStill();
}

void setStandingStill(bool still)
{
    install();
    installed()->setStandingStill(still);
    steppedTime().setStill(still);
}

void advance(int milliseconds)
{
    install();
    // Animations started in this turn reach the clock in the next; so do those a view starts
    // in answer to an event still queued (a change it hears of a turn later, a pointer move).
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (steppedTime().still)
        steppedTime().standing += milliseconds;
    installed()->step(milliseconds);
}

} // namespace AnimationClock

} // namespace pellorin
