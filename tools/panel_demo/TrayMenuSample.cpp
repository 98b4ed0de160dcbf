/*
 * Opens the real tray menu without a tray, by building a store, a presence and a status menu on
 * top of one another. The palette is application wide and is set separately, before the menu is
 * made.
 */
#include "TrayMenuSample.h"

#include "app/MenuBarPresence.h"
#include "app/StatusMenu.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QStyle>

namespace pellorin::demo {

void useDesktopPalette(DockTheme theme)
{
    if (theme != DockTheme::dark) {
        QApplication::setPalette(QApplication::style()->standardPalette());
        return;
    }
    // The constructor takes button, then window, and derives the remaining roles; the calls below
    // override four of them.
    QPalette dark(QColor(60, 60, 60), QColor(50, 50, 50));
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(56, 56, 56));
    dark.setColor(QPalette::Highlight, QColor(48, 140, 198));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(dark);
}

TrayMenuSample::TrayMenuSample(QPoint at)
    : store_(std::make_unique<AppStore>(std::make_unique<InMemoryStatePersistence>()))
{
    AppState state = store_->state();
    // Written back before MenuBarPresence is built, so it starts from a store that already hides
    // the icon.
    state.appearance.showsMenuBarIcon = false;
    store_->setState(std::move(state));
    presence_ = std::make_unique<MenuBarPresence>(*store_);
    statusMenu_ = std::make_unique<StatusMenu>(*presence_);
    // Unlike exec, popup returns at once, so the caller can go on to start the event loop.
    statusMenu_->menu().popup(at);
}

// Defined here because the header only forward declares the types that the unique_ptr members
// delete.
TrayMenuSample::~TrayMenuSample() = default;

QMenu& TrayMenuSample::menu() const
{
    return statusMenu_->menu();
}

} // namespace pellorin::demo
