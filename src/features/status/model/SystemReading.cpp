/*
 * Derives the processor's busy share from two tick counts and keeps recent shares in a fixed-size
 * ring. `append` and `values` share the meaning of `head`: the next slot to overwrite is also the
 * oldest entry.
 */
#include "features/status/model/SystemReading.h"

#include <algorithm>

namespace pellorin {

std::optional<double> CPUTicks::usage(const CPUTicks& earlier) const
{
    // The counters are unsigned, so a fallen one would wrap to a huge difference below.
    if (user < earlier.user || system < earlier.system || idle < earlier.idle || nice < earlier.nice)
        return std::nullopt;
    const std::uint64_t busyNew = user + system + nice;
    const std::uint64_t busyOld = earlier.user + earlier.system + earlier.nice;
    const std::uint64_t totalNew = busyNew + idle;
    const std::uint64_t totalOld = busyOld + earlier.idle;
    if (totalNew == totalOld)
        return std::nullopt;
    // If busy ticks go from 150 to 200 while the total goes from 1000 to 1100, the share is 50 /
    // 100 = 0.5.
    const double share = static_cast<double>(busyNew - busyOld) / static_cast<double>(totalNew - totalOld);
    return std::min(share, 1.0);
}

void CPUHistory::append(double share)
{
    if (storage.size() < capacity) {
        storage.push_back(share);
        return;
    }
    // The 61st share replaces slot 0 and moves `head` to 1, so `values` then reads slots 1 to 59
    // followed by slot 0.
    storage[head] = share;
    head = (head + 1) % capacity;
}

std::vector<double> CPUHistory::values() const
{
    std::vector<double> result;
    result.reserve(storage.size());
    const std::size_t start = std::min(head, storage.size());
    result.insert(result.end(), storage.begin() + static_cast<std::ptrdiff_t>(start), storage.end());
    result.insert(result.end(), storage.begin(), storage.begin() + static_cast<std::ptrdiff_t>(start));
    return result;
}

const SystemReading& SystemReading::preview()
{
    // Built once on first use; callers share the same object. The last history entry equals `cpu`,
    // so figure and chart agree.
    static const SystemReading reading = [] {
        SystemReading made;
        made.cpu = 0.23;
        for (double share : {0.12, 0.18, 0.31, 0.22, 0.15, 0.40, 0.28, 0.20, 0.17, 0.23})
            made.history.append(share);
        made.memory = MemoryReading{
            .app = 6'442'450'944, .wired = 2'147'483'648, .compressed = 1'932'735'283, .total = 17'179'869'184};
        made.disk = DiskReading{.total = 494'000'000'000, .available = 212'000'000'000};
        made.thermal = SystemThermal::nominal;
        made.uptime = 273'600;
        return made;
    }();
    return reading;
}

} // namespace pellorin
