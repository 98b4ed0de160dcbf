#include "shell/CardSwitch.h"

#include "dock/CardStandIn.h"
#include "features/focus/FocusWidget.h"
#include "features/money/AssetsWidget.h"

namespace pellorin {

DockCardView* makeCardView(AppStore& store, DockCard card, std::function<void()> open, QWidget* parent)
{
    DockCardView* view = nullptr;
    switch (card) {
    case DockCard::focus:
        view = new FocusWidget(store, open, parent);
        break;
    case DockCard::assets:
        view = new AssetsWidget(store, open, parent);
        break;
    // Every other kind shows the plain card with its title until its feature's own card view is
    // part of the program; each feature puts its card here when it comes (the privacy card
    // takes a tap action that does nothing and opens its flyout through `open` itself).
    case DockCard::clock:
    case DockCard::analogClock:
    case DockCard::battery:
    case DockCard::status:
    case DockCard::weather:
    case DockCard::calendar:
    case DockCard::worldClock:
    case DockCard::system:
    case DockCard::habits:
    case DockCard::hydration:
    case DockCard::notes:
    case DockCard::stickies:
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
