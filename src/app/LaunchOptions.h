#pragma once

#include "store/model/FlyoutKind.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <optional>

namespace pellorin {

// What a command line asks of Pellorin. Every argument takes part, the program path
// included; anything else on the line is ignored.
struct LaunchOptions {
    static constexpr QLatin1String openSettingsSwitch{"--open-settings"};
    static constexpr QLatin1String openFlyoutPrefix{"--open-flyout="};
    static constexpr QLatin1String quitSwitch{"--quit"};
    static constexpr QLatin1String helpSwitch{"--help"};
    static constexpr QLatin1String shortHelpSwitch{"-h"};

    // Some argument is exactly "--open-settings".
    bool openSettings = false;
    // Some argument begins with "--open-flyout=" (whether or not it names a flyout).
    bool hasOpenFlyoutSwitch = false;
    // The flyout that the FIRST such argument names: its rest is a flyout's raw value,
    // exactly; none otherwise, and later ones are not looked at.
    std::optional<FlyoutKind> openFlyout;
    // Some argument is exactly "--quit": the running dock saves and quits (the tray menu's
    // "Quit Pellorin"); the other switches are not looked at then.
    bool quit = false;
    // Some argument is exactly "--help" or "-h": the usage is printed and nothing else
    // happens, whatever else the line asks.
    bool help = false;

    bool operator==(const LaunchOptions&) const = default;

    static LaunchOptions parse(const QStringList& arguments);

    // A relaunch without any switch: the request to reopen (close flyouts, show Settings).
    bool isPlainReopen() const { return !openSettings && !hasOpenFlyoutSwitch && !quit && !help; }

    // What "--help" prints: the switches, the flyout names and the hooks other programs send.
    static QString usage();
};

} // namespace pellorin
