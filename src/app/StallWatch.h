#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace pellorin {

// A measure for test runs: how long the main thread went at most without turning its event
// loop, and how much of that it spent running. A 10 ms timer on the main thread notes the gaps
// between its firings, in wall time and in the main thread's CPU time; a gap less the interval
// is a stall. At quit the debug log gets the longest stall by wall time and the one that took
// the most CPU ("longest main-thread stall: N ms (C ms CPU); most CPU in one: C ms (N ms
// wall)"), and each stall over 50 ms of either as it ends ("main-thread stall: N ms (C ms
// CPU)"); PELLORIN_STALL_WATCH set to a number of milliseconds logs the stalls over that instead. A stall whose CPU time is far below its wall time was the machine's (the thread
// waited for a core or slept), not the program's. On only when PELLORIN_STALL_WATCH is set.
//
// The launch counts too: a watch started with the moment the program began takes the time from
// then to its first firing (the state's loading, the dock's making, the first turn of the event
// loop) as its first stall, logged with "(the launch)", and logs each step of the launch as it
// ends ("launch step: NAME: N ms (C ms CPU)").
class StallWatch final : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 10;
    static constexpr qint64 kReportedMs = 50;

    struct Stall {
        qint64 wallMs = 0;
        qint64 cpuMs = 0;
    };

    // A moment of the main thread: the wall clock and the thread's CPU time then.
    struct Moment {
        QElapsedTimer wall;
        std::chrono::nanoseconds cpu{};

        static Moment now();
    };

    // Notes the moment the program began, first thing in main(); cheap.
    static void noteLaunchBegan();
    // Starts watching, from the moment noted by noteLaunchBegan(), when the environment asks for
    // it; otherwise nothing.
    static void startIfAsked(QObject* owner);
    // The stalls logged as they end: those over this many milliseconds of wall or CPU time.
    void setReportedMs(qint64 reportedMs) { reportedMs_ = reportedMs; }
    // A step of the launch ended (nothing without a watch): its wall and CPU time since the step
    // before (or the launch's beginning) go to the debug log.
    static void launchStepEnded(const QString& name);

    // Watches from now, or from `began` (the launch) on.
    explicit StallWatch(QObject* parent = nullptr, const std::optional<Moment>& began = std::nullopt);
    ~StallWatch() override;
    // The longest stall by wall time, and the one in which the main thread ran the longest.
    Stall longest() const { return longest_; }
    Stall busiest() const { return busiest_; }

private:
    void fired();
    void report() const;

    QTimer timer_;
    QElapsedTimer since_;
    std::chrono::nanoseconds cpuSince_{};
    // Until the first firing: the gap measured is the launch.
    bool launching_ = false;
    qint64 reportedMs_ = kReportedMs;
    Moment stepBegan_;
    Stall longest_;
    Stall busiest_;
};

} // namespace pellorin
