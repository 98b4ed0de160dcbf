#pragma once

#include "store/model/DockTheme.h"

#include <QPoint>

#include <memory>

class QMenu;

namespace pellorin {
class AppStore;
class MenuBarPresence;
class StatusMenu;
} // namespace pellorin

namespace pellorin::demo {

// Gives the application the palette a dark or a light desktop hands it. The tray item's
// menu has no colours of its own: it draws with the application palette.
void useDesktopPalette(DockTheme theme);

// The program's own tray item menu, popped up at `at`: a virtual X server has no tray host
// to open it from. Its store lives in memory and keeps the tray item itself hidden.
class TrayMenuSample {
public:
    explicit TrayMenuSample(QPoint at);
    ~TrayMenuSample();

    QMenu& menu() const;

private:
    std::unique_ptr<AppStore> store_;
    std::unique_ptr<MenuBarPresence> presence_;
    std::unique_ptr<StatusMenu> statusMenu_;
};

} // namespace pellorin::demo
