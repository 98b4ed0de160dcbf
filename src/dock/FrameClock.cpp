#include "dock/FrameClock.h"

#include <QAbstractEventDispatcher>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <limits>
#include <vector>

namespace pellorin::FrameClock {

struct Clock final : QObject {
    QElapsedTimer steady;
    QBasicTimer timer;
    // The moment the timer is set for (clock time); -1 while it is not.
    qint64 armedFor = -1;
    qint64 wakeUps = 0;
    std::vector<Frame*> asked;
    // The frames being served now; one deleted on the way leaves a null here.
    std::vector<Frame*> serving;
    // While frames are served the timer is set once, after the last step.
    bool waking = false;
    // The moment the wake-up under way began (clock time).
    qint64 wokeAt = -1;
    // What runs once after the last step of this wake-up, in the order first asked.
    std::vector<void (*)()> afterSteps;

    Clock() { steady.start(); }

    void arm()
    {
        if (waking)
            return;
        qint64 latest = std::numeric_limits<qint64>::max();
        for (const Frame* frame : asked)
            latest = std::min(latest, frame->latestMs_);
        if (asked.empty()) {
            timer.stop();
            armedFor = -1;
            return;
        }
        if (timer.isActive() && armedFor == latest)
            return;
        // The application's event loop is gone (a view deleted with the application at quit
        // stops its frame): nothing is woken any more, and a timer cannot be set.
        if (QAbstractEventDispatcher::instance(thread()) == nullptr) {
            timer.stop();
            armedFor = -1;
            return;
        }
        armedFor = latest;
        const qint64 wait = std::max<qint64>(0, latest - steady.elapsed());
        timer.start(static_cast<int>(std::min<qint64>(wait, std::numeric_limits<int>::max())), Qt::PreciseTimer, this);
    }

    void forget(Frame* frame)
    {
        asked.erase(std::remove(asked.begin(), asked.end(), frame), asked.end());
        frame->dueMs_ = -1;
        frame->earliestMs_ = -1;
        frame->latestMs_ = -1;
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != timer.timerId()) {
            QObject::timerEvent(event);
            return;
        }
        timer.stop();
        armedFor = -1;
        ++wakeUps;
        // Every frame whose earliest moment has come, each taken off the clock right before its
        // step (which may ask for the next one): until then it stays asked for, so that a step
        // served before it sees it coming in this wake-up. One stopped, deleted or asked for
        // later by an earlier step is passed over.
        const qint64 at = steady.elapsed();
        wokeAt = at;
        serving.clear();
        for (Frame* frame : asked)
            if (frame->earliestMs_ <= at)
                serving.push_back(frame);
        waking = true;
        for (std::size_t i = 0; i < serving.size(); ++i) {
            Frame* frame = serving[i];
            if (!frame || !frame->isActive() || frame->earliestMs_ > at)
                continue;
            forget(frame);
            frame->step_();
        }
        serving.clear();
        waking = false;
        arm();
        // No longer waking: what these ask for runs at once instead of joining the list.
        for (void (*run)() : afterSteps)
            run();
        afterSteps.clear();
    }
};

namespace {

Clock& theClock()
{
    // Lives as long as the process: frames of views destroyed late still find it.
    static Clock* const instance = new Clock;
    return *instance;
}

} // namespace

qint64 now()
{
    return theClock().steady.elapsed();
}

qint64 wakeUps()
{
    return theClock().wakeUps;
}

void afterSteps(void (*done)())
{
    Clock& c = theClock();
    if (!c.waking) {
        done();
        return;
    }
    if (std::find(c.afterSteps.begin(), c.afterSteps.end(), done) == c.afterSteps.end())
        c.afterSteps.push_back(done);
}

int framesAsked()
{
    return static_cast<int>(theClock().asked.size());
}

qint64 nextDueMs()
{
    qint64 due = -1;
    for (const Frame* frame : theClock().asked)
        if (due < 0 || frame->dueMs() < due)
            due = frame->dueMs();
    return due;
}

Frame::Frame(std::function<void()> step) : step_(std::move(step)) {}

Frame::~Frame()
{
    Clock& c = theClock();
    std::replace(c.serving.begin(), c.serving.end(), this, static_cast<Frame*>(nullptr));
    if (isActive()) {
        c.forget(this);
        c.arm();
    }
}

void Frame::startAt(qint64 dueMs, int slackMs, int earlyMs)
{
    Clock& c = theClock();
    if (!isActive())
        c.asked.push_back(this);
    dueMs_ = dueMs;
    earliestMs_ = dueMs - std::max(0, earlyMs);
    latestMs_ = dueMs + std::max(0, slackMs);
    c.arm();
}

qint64 Frame::startOnBeat(int periodMs, int slackMs, int earlyMs)
{
    const qint64 period = std::max(1, periodMs);
    // Counted from the wake-up's moment, however long the steps before took: every frame
    // served in it that steps at this rate asks for the same beat.
    const Clock& c = theClock();
    const qint64 from = std::max(c.waking ? c.wokeAt : now(), beatMs_);
    beatMs_ = (from / period + 1) * period;
    startAt(beatMs_, slackMs, earlyMs);
    return beatMs_;
}

void Frame::stop()
{
    if (!isActive())
        return;
    Clock& c = theClock();
    c.forget(this);
    c.arm();
}

} // namespace pellorin::FrameClock
