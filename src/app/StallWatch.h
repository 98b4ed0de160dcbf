#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace pellorin {

// A measure for test runs: how long the main thread went at most without turning its event
// loop. A 10 ms timer on the main thread notes the gaps between its firings; the longest, less
// the interval, is the longest stall, written to the debug log at quit ("longest main-thread
// stall: N ms"), and each stall over 50 ms as it ends ("main-thread stall: N ms"). On only
// when PELLORIN_STALL_WATCH is set.
class StallWatch final : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 10;
    static constexpr qint64 kReportedMs = 50;

    // Starts watching when the environment asks for it; otherwise nothing.
    static void startIfAsked(QObject* owner);

    explicit StallWatch(QObject* parent = nullptr);
    qint64 longestStallMs() const { return longest_; }

private:
    void fired();
    void report() const;

    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

} // namespace pellorin
