#pragma once

// Qt's moc cannot read the standard library's concepts, which <compare> brings in when it is
// the first header a class with signals reaches; moc needs nothing from it.
#ifndef Q_MOC_RUN
#include <compare>
#endif
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QDateTime;

namespace pellorin {

// An instant with nanosecond resolution, counted from the Unix epoch.
// Arithmetic saturates at the ends of the range instead of overflowing.
class Date {
public:
    constexpr Date() = default;

    static constexpr Date fromNanoseconds(std::int64_t ns) { return Date(ns); }
    static Date fromSecondsSinceEpoch(double seconds);
    static Date fromQDateTime(const QDateTime& dateTime);
    static Date now();

    constexpr std::int64_t nanosecondsSinceEpoch() const { return ns_; }
    double secondsSinceEpoch() const;
    std::int64_t millisecondsSinceEpoch() const;
    QDateTime toQDateTime() const;

    Date addingSeconds(double seconds) const;
    // Signed seconds from `earlier` to this instant.
    double secondsSince(Date earlier) const;

    // Internet date-time in UTC with whole seconds: "2026-03-01T14:00:00Z".
    std::string isoText() const;
    // Reads the internet date-time form: whole seconds, "Z" or a "+hh:mm" offset.
    static std::optional<Date> fromIsoText(std::string_view text);

    friend constexpr auto operator<=>(Date, Date) = default;
    friend constexpr bool operator==(Date, Date) = default;

private:
    constexpr explicit Date(std::int64_t ns) : ns_(ns) {}
    std::int64_t ns_ = 0;
};

} // namespace pellorin
