#pragma once

#include "store/coding/EnumCoding.h"
#include "store/coding/Json.h"

namespace pellorin {

// The battery card's persisted option.
struct BatterySettings {
    // The card's optional parts, each naming the flag it controls.
    enum class CardDetail { percentage };

    bool showsPercentage = true; // the card writes the charge in figures inside the glyph

    bool operator==(const BatterySettings&) const = default;

    // A missing key gives the default; a value that is not a Boolean fails.
    static BatterySettings fromJson(const Json& value);
    Json toJson() const;
};

template <>
struct EnumNames<BatterySettings::CardDetail> {
    static constexpr std::array<std::string_view, 1> names{"percentage"};
};

} // namespace pellorin
