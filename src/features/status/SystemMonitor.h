#pragma once

#include "dock/RepeatingFrame.h"
#include "features/status/model/SystemReading.h"
#include "store/coding/Date.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace pellorin {

class AppStore;
struct AppState;

// The processor load, memory, start-up volume, thermal state and uptime as one
// SystemReading, sampled every 2 s only while sampling runs: while the System card is on the
// dock of the store it follows. The samples come on the frame clock, in wake-ups the program
// makes anyway (RepeatingFrame). The disk is read at most once a minute, away from the main
// thread; a read that a newer one or a stop overtook is dropped. Publishes only changes. Main
// thread only.
class SystemMonitor final : public QObject {
    Q_OBJECT

public:
    static constexpr int intervalMs = 2000;
    static constexpr double diskIntervalSeconds = 60;

    // Where the readings come from; `disk` runs on a worker thread.
    struct Readers {
        std::function<std::optional<CPUTicks>()> ticks;
        std::function<std::optional<MemoryReading>()> memory;
        std::function<SystemThermal()> thermal;
        std::function<std::optional<double>()> uptime;
        std::function<std::optional<DiskReading>()> disk;
        std::function<int()> processors;
        std::function<Date()> clock = &Date::now;
    };
    // The readers of the running machine (/proc, /sys and the root volume).
    static Readers machineReaders();

    explicit SystemMonitor(Readers readers, QObject* parent = nullptr);
    ~SystemMonitor() override;

    // The program's monitor over the machine, made on first use; it samples once it follows a
    // store whose System card is on the dock.
    static SystemMonitor& shared();

    // Starts or stops with the System card of `store` being on the dock, from now on; a
    // second call with the same store changes nothing.
    void follow(AppStore& store);
    static bool systemCardVisible(const AppState& state);

    const SystemReading& reading() const { return reading_; }
    bool isSampling() const { return sampling_.isActive(); }
    // The processors online, for the flyout's core line.
    int activeProcessors() const;

    // Takes a sample at once and then every 2 s; nothing while already sampling.
    void start();
    // Stops sampling, forgets the counters and the disk read, and clears the processor share
    // and history; the rest of the reading stays.
    void stop();
    // One sampling step at `now`.
    void sample(Date now);

signals:
    void readingChanged();
    void samplingChanged(bool sampling);

private:
    void publish(const SystemReading& reading);
    void scheduleDiskRead();
    void followVisibility(bool visible);

    Readers readers_;
    SystemReading reading_;
    RepeatingFrame sampling_;
    std::optional<CPUTicks> lastTicks_;
    std::optional<Date> lastDiskRead_;
    quint64 diskGeneration_ = 0;
    QPointer<AppStore> store_;
};

} // namespace pellorin
