#pragma once

#include "store/coding/EnumCoding.h"
#include "store/coding/Json.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace pellorin {

// The looks of the screen cover. `off` is the cover's state while nothing is covered,
// never a stored choice.
enum class ScreenShade { off, frost, dark };

template <>
struct EnumNames<ScreenShade> {
    static constexpr std::array<std::string_view, 3> names{"off", "frost", "dark"};
};

// The look's name as the card and the flyout show it.
QString label(ScreenShade shade);
// The line under the name in the flyout.
QString detail(ScreenShade shade);
// The card's tooltip for the look while the cover is off; none for `off` itself.
std::optional<QString> cardTooltip(ScreenShade shade);
// The name of the look's symbol.
QString symbolName(ScreenShade shade);

// The privacy option: which look the privacy card's switch puts up.
struct PrivacySettings {
    ScreenShade cover = ScreenShade::frost; // always frost or dark

    bool operator==(const PrivacySettings&) const = default;

    // A missing or "off" cover reads as frost. Older files' keys "depth", "panes",
    // "strength", "dim" and "idleMinutes" are ignored and not written back.
    static PrivacySettings fromJson(const Json& value);
    Json toJson() const;
};

} // namespace pellorin
