/*
 * Turns a card kind into its view, giving each view the store, the open action and whichever
 * shared monitors or services it reads. Shared objects are fetched inside the cases, so building a
 * card touches only those it needs. All kinds but the privacy card leave through one exit, where
 * the open action is also set as the tap action.
 */
#include "shell/CardSwitch.h"

#include "dock/BackdropMonitor.h"
#include "features/calendar/CalendarService.h"
#include "features/calendar/CalendarWidget.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "features/clipboard/ClipboardWidget.h"
#include "features/clock/AnalogClockWidget.h"
#include "features/clock/ClockWidget.h"
#include "features/clock/WorldClockWidget.h"
#include "features/focus/FocusWidget.h"
#include "features/habits/ActivityGridWidget.h"
#include "features/hydration/HydrationWidget.h"
#include "features/money/AssetsWidget.h"
#include "features/money/ExpensesWidget.h"
#include "features/notes/NotesWidget.h"
#include "features/privacy/PrivacyWidget.h"
#include "features/privacy/ScreenBlur.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/BatteryWidget.h"
#include "features/status/StatusWidget.h"
#include "features/status/SystemMonitor.h"
#include "features/status/SystemWidget.h"
#include "features/status/WiFiMonitor.h"
#include "features/stickies/StickyWidget.h"
#include "features/weather/WeatherService.h"
#include "features/weather/WeatherWidget.h"

namespace pellorin {

DockCardView* makeCardView(AppStore& store, DockCard card, std::function<void()> open, QWidget* parent)
{
    // Stays null for a value that matches no case, and the function then returns null. The switch
    // has no default, so compilers that check enum switches can warn when a new DockCard is left
    // out.
    DockCardView* view = nullptr;
    switch (card) {
    case DockCard::focus:
        // `open` is passed without std::move here and in the cases like it, because setOnTap()
        // needs it after the switch. Moving it would leave the tap action with a function in an
        // unspecified state.
        view = new FocusWidget(store, open, parent);
        break;
    case DockCard::battery:
        view = new BatteryWidget(store, BatteryMonitor::shared(), &BackdropMonitor::shared(), open, parent);
        break;
    case DockCard::status:
        // Takes the same BatteryMonitor and BackdropMonitor as the battery card, so both cards
        // draw on one source.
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
    case DockCard::calendar:
        view = new CalendarWidget(store, &CalendarService::shared(), open, parent);
        break;
    case DockCard::expenses:
        view = new ExpensesWidget(store, open, parent);
        break;
    // Returns at once, so the setOnTap() call at the end is not made for this card. That also
    // makes it the last use of `open`, which can be moved.
    case DockCard::privacy:
        // The switch's tap action does nothing; the card opens its flyout through `open`.
        return new PrivacyWidget(store, ScreenBlur::shared(), [] {}, std::move(open), parent);
    case DockCard::habits:
        view = new ActivityGridWidget(store, open, parent);
        break;
    case DockCard::hydration:
        view = new HydrationWidget(store, open, parent);
        break;
    case DockCard::weather:
        view = new WeatherWidget(store, WeatherService::shared(), open, parent);
        break;
    case DockCard::clipboard:
        view = new ClipboardWidget(store, ClipboardWatcher::shared(), open, parent);
        break;
    }
    // Nothing reads `open` after this, so it can be moved.
    if (view)
        view->setOnTap(std::move(open));
    return view;
}

} // namespace pellorin
