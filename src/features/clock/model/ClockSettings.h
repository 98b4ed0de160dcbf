#pragma once

#include "store/coding/EnumCoding.h"
#include "store/coding/Json.h"
#include "store/model/HourStyle.h"

#include <array>
#include <string_view>

namespace pellorin {

// Options of the digital clock card; its hour style also serves the world clock.
struct ClockSettings {
    using HourStyle = pellorin::HourStyle;
    // The card's optional parts, named for the store's toggle; never stored.
    enum class CardDetail { seconds, date };

    HourStyle hourStyle = HourStyle::system;
    bool showsSeconds = false;
    bool showsDate = true;

    bool operator==(const ClockSettings&) const = default;

    // Every key optional; an unreadable "hourStyle" reads as system.
    static ClockSettings fromJson(const Json& value);
    Json toJson() const;
};

// Options of the analog clock card.
struct AnalogClockSettings {
    // The card's optional parts, named for the store's toggle; never stored.
    enum class Detail { secondHand, date };

    bool showsSecondHand = true;
    bool showsDate = true;

    bool operator==(const AnalogClockSettings&) const = default;

    static AnalogClockSettings fromJson(const Json& value);
    Json toJson() const;
};

template <>
struct EnumNames<ClockSettings::CardDetail> {
    static constexpr std::array<std::string_view, 2> names{"seconds", "date"};
};

template <>
struct EnumNames<AnalogClockSettings::Detail> {
    static constexpr std::array<std::string_view, 2> names{"secondHand", "date"};
};

} // namespace pellorin
