#pragma once

#include "store/model/DockTheme.h"
#include "store/model/FlyoutSize.h"

#include <QWidget>

#include <functional>

namespace pellorin {

class AppStore;

// The outermost widget of a flyout panel: it gives everything below it the store's resolved
// look, flyout size, dock scale and typeface through the ViewEnvironment, with the look's text colours as the
// widgets' palette, and keeps them current while the flyout is open (a change of the look
// setting, of the flyout size, or of the desktop's dark or light setting under "system").
// The dock scale is the stored one, or what `dockScale` gives (the scale the dock is laid out
// at) when it is set.
class FlyoutThemeRoot : public QWidget {
    Q_OBJECT

public:
    explicit FlyoutThemeRoot(AppStore& store, QWidget* parent = nullptr);
    FlyoutThemeRoot(AppStore& store, std::function<double()> dockScale, QWidget* parent = nullptr);

    DockTheme theme() const { return theme_; }
    // Passes on the values as they are now.
    void refresh();

private:
    AppStore& store_;
    std::function<double()> dockScale_;
    DockTheme theme_ = DockTheme::dark;
};

} // namespace pellorin
