#pragma once

#include "platform/KeptFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pellorin {

// Processor time summed over every processor since start-up, in scheduler ticks.
struct ProcessorTimes {
    std::uint64_t user = 0;
    std::uint64_t system = 0; // system, interrupts, soft interrupts and stolen time
    std::uint64_t idle = 0;   // idle and waiting for input or output
    std::uint64_t nice = 0;

    bool operator==(const ProcessorTimes&) const = default;
};

// Memory in use, in bytes.
struct MemoryUse {
    std::uint64_t app = 0;        // anonymous memory of processes
    std::uint64_t wired = 0;      // memory that cannot be paged out
    std::uint64_t compressed = 0; // held compressed (zswap and zram)
    std::uint64_t total = 0;      // physical memory

    bool operator==(const MemoryUse&) const = default;
};

// The capacity of a volume, in bytes.
struct VolumeSpace {
    std::int64_t total = 0;
    std::int64_t available = 0; // what an ordinary user may still write

    bool operator==(const VolumeSpace&) const = default;
};

// How hot the machine runs, mildest first.
enum class ThermalPressure { nominal, fair, serious, critical };

// The statistics of the running system, read from /proc and /sys. Both roots can be moved
// so that a fixture tree stands in for the machine. Every read is a fresh look at the files
// (but for the list of zram devices, looked for again only when the virtual block devices
// change); stat, meminfo, uptime and each zram device's mm_stat stay open between looks,
// each read again from its start.
// None fails: a missing or unreadable file gives none (or the mildest value). Main thread
// only, but for volumeSpace.
class HostStatistics {
public:
    explicit HostStatistics(QString procRoot = QStringLiteral("/proc"), QString sysRoot = QStringLiteral("/sys"));
    ~HostStatistics();

    // The first line of stat; none when a count passes 2^56 ticks.
    std::optional<ProcessorTimes> processorTimes() const;
    // meminfo: app = AnonPages; wired = Unevictable + SUnreclaim + KernelStack + PageTables;
    // compressed = Zswap plus every zram device's memory in use; total = MemTotal. A figure over
    // 2^40 kB (a zram device's over 2^50 bytes) counts as missing, a part is at most the
    // whole, and without a MemTotal above 0 there is none.
    std::optional<MemoryUse> memory() const;
    // Seconds since start-up (the first field of uptime), 0 to 1e10; none outside.
    std::optional<double> uptime() const;
    // The processors online, 1 to 65536; a list naming one past that is not read.
    int activeProcessors() const;
    // The thermal zones of class/thermal against their trip points: at or above a hot or
    // critical trip is critical; at or above a passive trip, or a processor cooling device
    // at work, serious; at or above the lowest active trip, fair; else nominal.
    ThermalPressure thermalPressure() const;

    // The capacity of the volume holding `path`. It may block on a slow file system: call it
    // away from the main thread. Safe from any thread.
    static std::optional<VolumeSpace> volumeSpace(const QString& path = QStringLiteral("/"));

private:
    // The mm_stat files of the zram devices in block, found again when the count of virtual
    // block devices (a zram device is one) changed since the last look, or one of them went.
    // A device still there keeps its file open.
    const std::vector<std::unique_ptr<KeptFile>>& zramStats() const;

    QString procRoot_;
    QString sysRoot_;
    mutable KeptFile stat_;
    mutable KeptFile meminfo_;
    mutable KeptFile uptime_;
    // The zram devices last found, and the link count of devices/virtual/block then (none
    // when it could not be read: every look lists block again).
    mutable std::optional<QStringList> zramDevices_;
    // Their mm_stat files, by the devices' order there.
    mutable std::vector<std::unique_ptr<KeptFile>> zramStats_;
    mutable std::optional<std::uint64_t> virtualBlockLinks_;
};

} // namespace pellorin
