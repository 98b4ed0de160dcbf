/*
 * Measures the gaps between firings of a short timer and writes them to the debug log. The noted
 * launch moment and the running watch are kept in function-local statics, so noteLaunchBegan() has
 * to come before startIfAsked() for the launch to be measured. The first firing ends the launch,
 * and launchStepEnded() does nothing after it. The closing report hangs on aboutToQuit, so the
 * application object must exist before a watch is made.
 */
#include "app/StallWatch.h"

#include "platform/ThreadCpuTime.h"
#include "store/DebugLog.h"

#include <QCoreApplication>

namespace pellorin {

namespace {

std::optional<StallWatch::Moment>& launchBegan()
{
    static std::optional<StallWatch::Moment> moment;
    return moment;
}

StallWatch*& running()
{
    static StallWatch* watch = nullptr;
    return watch;
}

qint64 milliseconds(std::chrono::nanoseconds time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
}

} // namespace

StallWatch::Moment StallWatch::Moment::now()
{
    Moment moment;
    moment.wall.start();
    moment.cpu = threadCpuTime();
    return moment;
}

void StallWatch::noteLaunchBegan()
{
    launchBegan() = Moment::now();
}

void StallWatch::startIfAsked(QObject* owner)
{
    if (!qEnvironmentVariableIsSet("PELLORIN_STALL_WATCH"))
        return;
    running() = new StallWatch(owner, launchBegan());
    bool number = false;
    // Text that is no number, or one of zero or less, keeps the default limit: "yes" leaves it at
    // 50 ms, "20" makes it 20 ms.
    const qint64 reported = qEnvironmentVariable("PELLORIN_STALL_WATCH").toLongLong(&number);
    if (number && reported > 0)
        running()->setReportedMs(reported);
}

void StallWatch::launchStepEnded(const QString& name)
{
    StallWatch* watch = running();
    if (watch == nullptr || !watch->launching_)
        return;
    const Moment now = Moment::now();
    debugLog(QStringLiteral("launch step: %1: %2 ms (%3 ms CPU)")
                 .arg(name)
                 .arg(watch->stepBegan_.wall.msecsTo(now.wall))
                 .arg(milliseconds(now.cpu - watch->stepBegan_.cpu)));
    // The next step begins at the reading that ended this one, so no time falls between steps.
    watch->stepBegan_ = now;
}

StallWatch::StallWatch(QObject* parent, const std::optional<Moment>& began) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &StallWatch::fired);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &StallWatch::report);
    const Moment from = began.value_or(Moment::now());
    since_ = from.wall;
    cpuSince_ = from.cpu;
    launching_ = began.has_value();
    stepBegan_ = from;
    timer_.start();
}

StallWatch::~StallWatch()
{
    // Cleared so that launchStepEnded() finds no dangling pointer; a watch constructed directly is
    // not the registered one and leaves it alone.
    if (running() == this)
        running() = nullptr;
}

void StallWatch::fired()
{
    const std::chrono::nanoseconds cpuNow = threadCpuTime();
    // Only wall time has the interval taken off: a firing 73 ms after the last is a 63 ms stall.
    // One that comes early gives a negative value, which never replaces longest_.
    const Stall stall{since_.restart() - kIntervalMs, milliseconds(cpuNow - cpuSince_)};
    cpuSince_ = cpuNow;
    if (stall.wallMs > longest_.wallMs)
        longest_ = stall;
    if (stall.cpuMs > busiest_.cpuMs)
        busiest_ = stall;
    const bool launch = launching_;
    launching_ = false;
    // Each long one as it ends, to tell what held the thread by the lines before it.
    if (launch || stall.wallMs > reportedMs_ || stall.cpuMs > reportedMs_)
        debugLog(QStringLiteral("main-thread stall: %1 ms (%2 ms CPU)%3")
                     .arg(stall.wallMs)
                     .arg(stall.cpuMs)
                     .arg(launch ? QStringLiteral(" (the launch)") : QString()));
}

void StallWatch::report() const
{
    debugLog(QStringLiteral("longest main-thread stall: %1 ms (%2 ms CPU); most CPU in one: %3 ms (%4 ms wall)")
                 .arg(longest_.wallMs)
                 .arg(longest_.cpuMs)
                 .arg(busiest_.cpuMs)
                 .arg(busiest_.wallMs));
}

} // namespace pellorin
