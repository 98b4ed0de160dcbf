#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace pellorin {

// A measure for test runs: how long the main thread went at most without turning its event
// loop, and how much of that it spent running. A 10 ms timer on the main thread notes the gaps
// between its firings, in wall time and in the main thread's CPU time; a gap less the interval
// is a stall. At quit the debug log gets the longest stall by wall time and the one that took
// the most CPU ("longest main-thread stall: N ms (C ms CPU); most CPU in one: C ms (N ms
// wall)"), and each stall over 50 ms of either as it ends ("main-thread stall: N ms (C ms
// CPU)"). A stall whose CPU time is far below its wall time was the machine's (the thread
// waited for a core or slept), not the program's. On only when PELLORIN_STALL_WATCH is set.
class StallWatch final : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 10;
    static constexpr qint64 kReportedMs = 50;

    struct Stall {
        qint64 wallMs = 0;
        qint64 cpuMs = 0;
    };

    // Starts watching when the environment asks for it; otherwise nothing.
    static void startIfAsked(QObject* owner);

    explicit StallWatch(QObject* parent = nullptr);
    // The longest stall by wall time, and the one in which the main thread ran the longest.
    Stall longest() const { return longest_; }
    Stall busiest() const { return busiest_; }

private:
    void fired();
    void report() const;

    QTimer timer_;
    QElapsedTimer since_;
    std::chrono::nanoseconds cpuSince_{};
    Stall longest_;
    Stall busiest_;
};

} // namespace pellorin
