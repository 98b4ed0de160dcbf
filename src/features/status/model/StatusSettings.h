#pragma once

#include "store/coding/EnumCoding.h"
#include "store/coding/Json.h"

namespace pellorin {

// The status card's two persisted options; both may be off at once.
struct StatusSettings {
    // The card's optional parts, in the order the options row lists them.
    enum class CardDetail { percentage, wifi };

    bool showsPercentage = true; // the battery charge as a figure
    bool showsWiFi = true;       // the Wi-Fi glyph

    bool operator==(const StatusSettings&) const = default;

    // A missing key gives the default; a value that is not a Boolean fails.
    static StatusSettings fromJson(const Json& value);
    Json toJson() const;
};

template <>
struct EnumNames<StatusSettings::CardDetail> {
    static constexpr std::array<std::string_view, 2> names{"percentage", "wifi"};
};

} // namespace pellorin
