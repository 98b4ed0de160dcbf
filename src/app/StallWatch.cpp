#include "app/StallWatch.h"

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
    timer_.start();
}

void StallWatch::fired()
{
    const qint64 stall = since_.restart() - kIntervalMs;
    longest_ = std::max(longest_, stall);
    // Each long one as it ends, to tell what held the thread by the lines before it.
    if (stall > kReportedMs)
        debugLog(QStringLiteral("main-thread stall: %1 ms").arg(stall));
}

void StallWatch::report() const
{
    debugLog(QStringLiteral("longest main-thread stall: %1 ms").arg(longest_));
}

} // namespace pellorin
