/*
 * Gathers the machine's figures into one SystemReading and announces it when it differs from the
 * last one. follow() ties start() and stop() to the System card's visibility in a store; while
 * sampling runs, each tick calls sample(), which copies the current reading, overwrites what the
 * readers deliver and hands the copy to publish(). The disk takes a separate path through a
 * worker, and its result is merged into whatever reading is current when it arrives.
 * diskGeneration_ joins the two paths: stop() and each new disk read advance it, so a late result
 * finds its number out of date.
 */
#include "features/status/SystemMonitor.h"

#include "platform/HostStatistics.h"
#include "store/AppStore.h"
#include "store/StateField.h"
#include "store/WorkerResult.h"

#include <algorithm>

namespace pellorin {

SystemMonitor::Readers SystemMonitor::machineReaders()
{
    // The closures that capture it share one HostStatistics, which lives until the last of them is
    // gone.
    const auto host = std::make_shared<HostStatistics>();
    Readers readers;
    readers.ticks = [host]() -> std::optional<CPUTicks> {
        const auto times = host->processorTimes();
        if (!times)
            return std::nullopt;
        return CPUTicks{.user = times->user, .system = times->system, .idle = times->idle, .nice = times->nice};
    };
    readers.memory = [host]() -> std::optional<MemoryReading> {
        const auto use = host->memory();
        if (!use)
            return std::nullopt;
        return MemoryReading{.app = use->app, .wired = use->wired, .compressed = use->compressed, .total = use->total};
    };
    readers.thermal = [host] { return static_cast<SystemThermal>(host->thermalPressure()); };
    readers.uptime = [host] { return host->uptime(); };
    readers.disk = []() -> std::optional<DiskReading> {
        const auto space = HostStatistics::volumeSpace(QStringLiteral("/"));
        if (!space)
            return std::nullopt;
        return DiskReading{.total = space->total, .available = space->available};
    };
    readers.processors = [host] { return host->activeProcessors(); };
    return readers;
}

SystemMonitor::SystemMonitor(Readers readers, QObject* parent)
    : QObject(parent)
    , readers_(std::move(readers))
    , sampling_(intervalMs, [this] { sample(readers_.clock()); })
{
}

SystemMonitor::~SystemMonitor() = default;

SystemMonitor& SystemMonitor::shared()
{
    static SystemMonitor* monitor = new SystemMonitor(machineReaders());
    return *monitor;
}

bool SystemMonitor::systemCardVisible(const AppState& state)
{
    const std::vector<DockCard> cards = state.appearance.visibleCards();
    return std::find(cards.begin(), cards.end(), DockCard::system) != cards.end();
}

void SystemMonitor::follow(AppStore& store)
{
    if (store_ == &store)
        return;
    // Without this the former store could still start or stop sampling. store_ is a QPointer, so
    // it is null here if that store has been destroyed.
    if (store_)
        disconnect(store_, nullptr, this, nullptr);
    store_ = &store;
    followVisibility(systemCardVisible(store.state()));
    followState(store, this, &SystemMonitor::systemCardVisible, &SystemMonitor::followVisibility);
}

void SystemMonitor::followVisibility(bool visible)
{
    if (visible)
        start();
    else
        stop();
}

int SystemMonitor::activeProcessors() const
{
    // At least 1, also without a reader or when it reports 0.
    return readers_.processors ? std::max(1, readers_.processors()) : 1;
}

void SystemMonitor::start()
{
    if (sampling_.isActive())
        return;
    sampling_.start();
    emit samplingChanged(true);
    // With no earlier counters to compare, this first sample leaves the processor share empty; the
    // next one can fill it.
    sample(readers_.clock());
}

void SystemMonitor::stop()
{
    const bool was = sampling_.isActive();
    sampling_.stop();
    // A disk read still running on the worker now carries an old number, so its result is dropped.
    ++diskGeneration_;
    lastTicks_.reset();
    // Forgetting the time makes the first sample after a restart read the disk at once.
    lastDiskRead_.reset();
    SystemReading stopped = reading_;
    stopped.cpu.reset();
    stopped.history = CPUHistory{};
    publish(stopped);
    if (was)
        emit samplingChanged(false);
}

void SystemMonitor::sample(Date now)
{
    SystemReading next = reading_;
    if (const std::optional<CPUTicks> ticks = readers_.ticks ? readers_.ticks() : std::nullopt) {
        if (lastTicks_) {
            // A share is the change between two counter readings. After a failed read lastTicks_
            // stays, so the next share spans the longer gap.
            if (const std::optional<double> share = ticks->usage(*lastTicks_)) {
                next.cpu = share;
                next.history.append(*share);
            }
        }
        lastTicks_ = ticks;
    }
    if (const std::optional<MemoryReading> memory = readers_.memory ? readers_.memory() : std::nullopt)
        next.memory = memory;
    next.thermal = readers_.thermal ? readers_.thermal() : SystemThermal::nominal;
    if (const std::optional<double> uptime = readers_.uptime ? readers_.uptime() : std::nullopt)
        next.uptime = *uptime;
    publish(next);

    if (!lastDiskRead_ || now.secondsSince(*lastDiskRead_) >= diskIntervalSeconds) {
        // Set before the result is known, so a failed read also waits out the interval.
        lastDiskRead_ = now;
        scheduleDiskRead();
    }
}

void SystemMonitor::scheduleDiskRead()
{
    if (!readers_.disk)
        return;
    const quint64 generation = ++diskGeneration_;
    runOnWorker(this, readers_.disk, [this, generation](const std::optional<DiskReading>& disk) {
        if (generation != diskGeneration_ || !disk || reading_.disk == disk)
            return;
        // Copied on arrival, not when the read was scheduled, so samples published in between are
        // not undone.
        SystemReading next = reading_;
        next.disk = disk;
        publish(next);
    });
}

void SystemMonitor::publish(const SystemReading& reading)
{
    if (reading == reading_)
        return;
    reading_ = reading;
    emit readingChanged();
}

} // namespace pellorin
