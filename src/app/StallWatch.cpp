#include "app/StallWatch.h"

#include "platform/ThreadCpuTime.h"
#include "store/DebugLog.h"

#include <QCoreApplication>

namespace pellorin {

void StallWatch::startIfAsked(QObject* owner)
{
    if (qEnvironmentVariableIsSet("PELLORIN_STALL_WATCH"))
        new StallWatch(owner);
}

StallWatch::StallWatch(QObject* parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &StallWatch::fired);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &StallWatch::report);
    since_.start();
    cpuSince_ = threadCpuTime();
    timer_.start();
}

void StallWatch::fired()
{
    const std::chrono::nanoseconds cpuNow = threadCpuTime();
    const Stall stall{since_.restart() - kIntervalMs,
                      std::chrono::duration_cast<std::chrono::milliseconds>(cpuNow - cpuSince_).count()};
    cpuSince_ = cpuNow;
    if (stall.wallMs > longest_.wallMs)
        longest_ = stall;
    if (stall.cpuMs > busiest_.cpuMs)
        busiest_ = stall;
    // Each long one as it ends, to tell what held the thread by the lines before it.
    if (stall.wallMs > kReportedMs || stall.cpuMs > kReportedMs)
        debugLog(QStringLiteral("main-thread stall: %1 ms (%2 ms CPU)").arg(stall.wallMs).arg(stall.cpuMs));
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
