#include "shell/CardSwitch.h"

#include "dock/CardStandIn.h"
#include "features/clock/AnalogClockWidget.h"
#include "features/clock/ClockWidget.h"
#include "features/clock/WorldClockWidget.h"
#include "features/focus/FocusWidget.h"
#include "features/habits/ActivityGridWidget.h"
#include "features/hydration/HydrationWidget.h"

namespace pellorin {

DockCardView* makeCardView(AppStore& store, DockCard card, std::function<void()> open, QWidget* parent)
{
    DockCardView* view = nullptr;
    switch (card) {
    case DockCard::focus:
        view = new FocusWidget(store, open, parent);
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
    case DockCard::habits:
        view = new ActivityGridWidget(store, open, parent);
        break;
    case DockCard::hydration:
        view = new HydrationWidget(store, open, parent);
        break;
    // Every other kind shows the plain card with its title until its feature's own card view is
    // part of the program; each feature puts its card here when it comes (the privacy card
    // takes a tap action that does nothing and opens its flyout through `open` itself).
    case DockCard::battery:
    case DockCard::status:
    case DockCard::weather:
    case DockCard::calendar:
    case DockCard::system:
    case DockCard::notes:
    case DockCard::stickies:
    case DockCard::assets:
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
