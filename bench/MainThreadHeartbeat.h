#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace pellorin::bench {

// Notes, from its making on, the longest the calling thread's event loop went without turning,
// in two measures:
// - `longestCpuMs`: the CPU time the thread spent in such a gap: its own work, whatever the
//   machine does meanwhile;
// - `longestAwayMs`: the gap's wall time less the time the thread only waited for a processor
//   (the scheduler's run-queue wait): its work and whatever it waited on, such as another
//   program's answer. On a loaded machine the programs it waits on wait for processors too, so
//   this measure has to be held against a bound well above such waits.
// The owner's own work on the thread, run through `besides`, counts in neither.
class MainThreadHeartbeat {
public:
    explicit MainThreadHeartbeat(int intervalMs = 5)
    {
        restart();
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
        timer_.start(intervalMs);
    }

    qint64 longestCpuMs() const { return longestCpuNs_ / 1000000; }
    qint64 longestAwayMs() const { return longestAwayNs_ / 1000000; }
    qint64 longestWallMs() const { return longestWallNs_ / 1000000; }

    template <typename Work> void besides(Work work)
    {
        work();
        restart();
    }

    // Nanoseconds the calling thread has waited for a processor so far; 0 where the kernel does
    // not tell.
    static qint64 runQueueWaitNs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
        return fields.size() >= 2 ? fields[1].toLongLong() : 0;
    }

    // Nanoseconds of CPU time the calling thread has used so far.
    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

private:
    void beat()
    {
        const qint64 wall = since_.nsecsElapsed();
        longestWallNs_ = std::max(longestWallNs_, wall);
        longestAwayNs_ = std::max(longestAwayNs_, wall - (runQueueWaitNs() - waitedNs_));
        longestCpuNs_ = std::max(longestCpuNs_, threadCpuNs() - cpuNs_);
        restart();
    }

    void restart()
    {
        since_.start();
        waitedNs_ = runQueueWaitNs();
        cpuNs_ = threadCpuNs();
    }

    QTimer timer_;
    QElapsedTimer since_;
    qint64 waitedNs_ = 0;
    qint64 cpuNs_ = 0;
    qint64 longestWallNs_ = 0;
    qint64 longestAwayNs_ = 0;
    qint64 longestCpuNs_ = 0;
};

} // namespace pellorin::bench
