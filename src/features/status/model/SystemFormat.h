#pragma once

#include <QString>

#include <cstdint>

namespace pellorin::SystemFormat {

// "Up 3 d 4 h", "Up 1 h 23 m", "Up 10 m".
QString uptime(double seconds);
// The share clamped to 0…1 (not-a-number counts as 0) as a whole per cent: "23%".
QString percent(double share);

// A byte count as a figure and its unit, "GB" or "TB".
struct Bytes {
    QString figure;
    QString unit;
    QString text() const { return figure + QLatin1Char(' ') + unit; }
    bool operator==(const Bytes&) const = default;
};
Bytes bytes(std::uint64_t count, bool base1024);
// "9.8 of 16 GB", "512 GB of 1 TB".
QString used(std::uint64_t used, std::uint64_t total, bool base1024);

} // namespace pellorin::SystemFormat
