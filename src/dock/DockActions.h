#pragma once

#include "store/model/FlyoutKind.h"

#include <functional>

namespace pellorin {

// What the dock view reports to the dock window, as three actions the window may set at any
// time: the view reads them at the moment it calls them. Each does nothing while unset.
struct DockActions {
    // The settings handle was clicked.
    std::function<void()> openSettings;
    // A card was clicked: the kind of the flyout it opens.
    std::function<void(FlyoutKind)> openFlyout;
    // The pointer entered (true) or left (false) the dock.
    std::function<void(bool)> hoverChanged;
};

} // namespace pellorin
