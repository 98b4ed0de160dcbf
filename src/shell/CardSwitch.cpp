#include "shell/CardSwitch.h"

#include "dock/BackdropMonitor.h"
#include "dock/CardStandIn.h"
#include "features/clock/AnalogClockWidget.h"
#include "features/clock/ClockWidget.h"
#include "features/clock/WorldClockWidget.h"
#include "features/focus/FocusWidget.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/BatteryWidget.h"
#include "features/status/StatusWidget.h"
#include "features/status/WiFiMonitor.h"
#include "features/status/SystemMonitor.h"
#include "features/status/SystemWidget.h"
#include "features/notes/NotesWidget.h"
#include "features/stickies/StickyWidget.h"
#include "features/money/AssetsWidget.h"

namespace pellorin {

DockCardView* makeCardView(AppStore& store, DockCard card, std::function<void()> open, QWidget* parent)
{
    DockCardView* view = nullptr;
    switch (card) {
    case DockCard::focus:
        view = new FocusWidget(store, open, parent);
        break;
    case DockCard::battery:
        view = new BatteryWidget(store, BatteryMonitor::shared(), &BackdropMonitor::shared(), open, parent);
        break;
    case DockCard::status:
        view = new StatusWidget(store, BatteryMonitor::shared(), WiFiMonitor::shared(), &BackdropMonitor::shared(), open,
                                parent);
        break;
    case DockCard::system:
        // The monitor samples while this store has the card on the dock.
        SystemMonitor::shared().follow(store);
        view = new SystemWidget(store, SystemMonitor::shared(), open, parent);
        break;
    case DockCard::clock:
        view = new ClockWidget(store, open, parent);
        break;
    case DockCard::analogClock:
        view = new AnalogClockWidget(store, open, parent);
        break;
    case DockCard::worldClock:
        view = new WorldClockWidget(store, open, parent);
        break;
    case DockCard::notes:
        view = new NotesWidget(store, open, parent);
        break;
    case DockCard::stickies:
        view = new StickyWidget(store, open, parent);
        break;
    case DockCard::assets:
        view = new AssetsWidget(store, open, parent);
        break;
    // Every other kind shows the plain card with its title until its feature's own card view is
    // part of the program; each feature puts its card here when it comes (the privacy card
    // takes a tap action that does nothing and opens its flyout through `open` itself).
    case DockCard::weather:
    case DockCard::calendar:
    case DockCard::habits:
    case DockCard::hydration:
    case DockCard::expenses:
    case DockCard::privacy:
    case DockCard::clipboard:
        view = new CardStandIn(card, parent);
        break;
    }
    if (view)
        view->setOnTap(std::move(open));
    return view;
}

} // namespace pellorin
