#pragma once

#include <QColor>

#include <optional>

namespace pellorin {

// The foreground colour an XEmbed tray asks its icons to draw in: the first of the colours in
// _NET_SYSTEM_TRAY_COLORS on the owner of the tray selection (_NET_SYSTEM_TRAY_S<n>) of the
// default X screen. None off the xcb platform, without a tray, or when the tray sets no such
// hint (most trays do not). Two small requests to the X server, answered at once.
std::optional<QColor> systemTrayForeground();

} // namespace pellorin
