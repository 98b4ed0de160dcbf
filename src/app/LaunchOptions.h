#pragma once

#include "store/model/FlyoutKind.h"

#include <QLatin1String>
#include <QStringList>

#include <optional>

namespace pellorin {

// What a command line asks of Pellorin. Every argument takes part, the program path
// included; anything else on the line is ignored.
struct LaunchOptions {
    static constexpr QLatin1String openSettingsSwitch{"--open-settings"};
    static constexpr QLatin1String openFlyoutPrefix{"--open-flyout="};

    // Some argument is exactly "--open-settings".
    bool openSettings = false;
    // Some argument begins with "--open-flyout=" (whether or not it names a flyout).
    bool hasOpenFlyoutSwitch = false;
    // The flyout that the FIRST such argument names: its rest is a flyout's raw value,
    // exactly; none otherwise, and later ones are not looked at.
    std::optional<FlyoutKind> openFlyout;

    bool operator==(const LaunchOptions&) const = default;

    static LaunchOptions parse(const QStringList& arguments);

    // A relaunch without either switch: the request to reopen (close flyouts, show Settings).
    bool isPlainReopen() const { return !openSettings && !hasOpenFlyoutSwitch; }
};

} // namespace pellorin
