#pragma once

#include "store/model/DockTheme.h"
#include "store/model/FlyoutSize.h"

#include <QWidget>

namespace pellorin {

class AppStore;

// The outermost widget of a flyout panel: it gives everything below it the store's resolved
// look, flyout size, dock scale and typeface through the ViewEnvironment, with the look's text colours as the
// widgets' palette, and keeps them current while the flyout is open (a change of the look
// setting, of the flyout size, or of the desktop's dark or light setting under "system").
class FlyoutThemeRoot : public QWidget {
    Q_OBJECT

public:
    explicit FlyoutThemeRoot(AppStore& store, QWidget* parent = nullptr);

    DockTheme theme() const { return theme_; }

private:
    void refresh();

    AppStore& store_;
    DockTheme theme_ = DockTheme::dark;
};

} // namespace pellorin
