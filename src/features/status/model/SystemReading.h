#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace pellorin {

// Scheduler ticks summed over every processor.
struct CPUTicks {
    std::uint64_t user = 0;
    std::uint64_t system = 0;
    std::uint64_t idle = 0;
    std::uint64_t nice = 0;

    bool operator==(const CPUTicks&) const = default;

    // The busy share (0 to 1) from `earlier` to these ticks; none when a counter fell or no
    // time passed.
    std::optional<double> usage(const CPUTicks& earlier) const;
};

// The last 60 processor shares, as a ring.
struct CPUHistory {
    static constexpr std::size_t capacity = 60;

    std::vector<double> storage{};
    std::size_t head = 0; // the oldest entry once the ring is full; 0 before

    bool operator==(const CPUHistory&) const = default;

    void append(double share);
    // The shares held, oldest first.
    std::vector<double> values() const;
};

struct MemoryReading {
    std::uint64_t app = 0;
    std::uint64_t wired = 0;
    std::uint64_t compressed = 0;
    std::uint64_t total = 0;

    bool operator==(const MemoryReading&) const = default;
};

struct DiskReading {
    std::int64_t total = 0;
    std::int64_t available = 0; // never above total, never below 0

    bool operator==(const DiskReading&) const = default;
};

enum class SystemThermal { nominal, fair, serious, critical };

// One reading of the system monitor.
struct SystemReading {
    std::optional<double> cpu{}; // busy share over the last interval; none until two samples
    CPUHistory history{};
    std::optional<MemoryReading> memory{};
    std::optional<DiskReading> disk{};
    SystemThermal thermal = SystemThermal::nominal;
    double uptime = 0; // seconds

    bool operator==(const SystemReading&) const = default;

    // The fixed reading the widget gallery shows.
    static const SystemReading& preview();
};

} // namespace pellorin
