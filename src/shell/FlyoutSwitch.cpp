/*
 * Builds the widget that fills a flyout of a given kind. One switch picks the feature's widget and
 * hands it the store and, for some kinds, the shared service or monitor it works with. Most of
 * these widgets report through needsRelayout, which is joined to the owner's setNeedsRelayout; the
 * clocks leave that to the keys of the relayout trigger. The clipboard also gets callbacks for its
 * preview, and a kind value outside the enumeration gets a plain titled card instead.
 */
#include "shell/FlyoutSwitch.h"

#include "features/calendar/CalendarFlyout.h"
#include "features/calendar/CalendarService.h"
#include "features/clipboard/ClipboardFlyout.h"
#include "features/clipboard/ClipboardPreview.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "features/clock/AnalogClockFlyout.h"
#include "features/clock/ClockFlyout.h"
#include "features/clock/WorldClockFlyout.h"
#include "features/clock/WorldClockSearch.h"
#include "features/focus/TaskListFlyout.h"
#include "features/habits/HabitsFlyout.h"
#include "features/hydration/HydrationFlyout.h"
#include "features/money/AssetsFlyout.h"
#include "features/money/ExpensesFlyout.h"
#include "features/notes/NotesFlyout.h"
#include "features/privacy/PrivacyFlyout.h"
#include "features/privacy/ScreenBlur.h"
#include "features/status/BatteryFlyout.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/SystemFlyout.h"
#include "features/status/SystemMonitor.h"
#include "features/status/WiFiFlyout.h"
#include "features/status/WiFiMonitor.h"
#include "features/stickies/StickyFlyout.h"
#include "features/weather/WeatherFlyout.h"
#include "features/weather/WeatherService.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutController.h"
#include "flyout/FlyoutHeader.h"
#include "platform/ScreenLock.h"
#include "store/AppStore.h"
#include "store/model/DockCard.h"
#include "store/model/FlyoutSize.h"

#include <QCoreApplication>

namespace pellorin {

namespace {

// The width every flyout is built for at the regular flyout size, before the size scales it.
constexpr double kFlyoutWidth = 380;
constexpr double kStandInHeight = 80;

// A flyout card with the kind's title, for a kind value the switch does not know.
QWidget* standIn(FlyoutKind kind, const AppStore& store)
{
    // The variable title is already in scope in its own initialiser and would hide the function,
    // hence the pellorin:: in front. The bytes from qPrintable last until the end of the
    // statement, long enough for translate, which returns a string of its own.
    const QString title = QCoreApplication::translate("DockCard", qPrintable(pellorin::title(dockCard(kind))));
    const FlyoutSize size = store.state().appearance.flyoutSize;
    auto* header = new FlyoutHeader(title);
    // Tall enough for the bubble's arrow to stand clear of its rounded corners.
    header->setMinimumHeight(qRound(scaled(size, kStandInHeight)));
    return new FlyoutCard(scaledWidth(size, kFlyoutWidth), header);
}

} // namespace

// No parent is passed to the widgets made here, so the caller has to take over the one it gets.
QWidget* makeFlyoutContent(FlyoutKind kind, AppStore& store, FlyoutController& owner)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new kind that has no case.
    switch (kind) {
    case FlyoutKind::focus: {
        auto* flyout = new TaskListFlyout(store);
        // Qt drops this connection when either end is destroyed, so a flyout made afresh is not
        // joined by signals from the last one. The same holds for the connections below.
        QObject::connect(flyout, &TaskListFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::battery: {
        // relayoutKey follows only the battery's settings, so changes in the monitor's readings
        // have to come through needsRelayout.
        auto* flyout = new BatteryFlyout(store, BatteryMonitor::shared());
        QObject::connect(flyout, &BatteryFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::system: {
        // Runs each time this content is built, so follow has to bear repeated calls with the same
        // store.
        SystemMonitor::shared().follow(store);
        auto* flyout = new SystemFlyout(store, SystemMonitor::shared());
        QObject::connect(flyout, &SystemFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::clock:
        // Nothing is connected for the three clocks: their keys in relayoutKey, here the clock's
        // record as text, tell the controller when to measure again.
        return new ClockFlyout(store);
    case FlyoutKind::analogClock:
        return new AnalogClockFlyout(store);
    case FlyoutKind::worldClock:
        return new WorldClockFlyout(store, WorldClockSearch::shared());
    case FlyoutKind::stickies: {
        auto* flyout = new StickyFlyout(store);
        QObject::connect(flyout, &StickyFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::notes: {
        auto* flyout = new NotesFlyout(store);
        QObject::connect(flyout, &NotesFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::calendar: {
        // relayoutKey returns no key for the calendar, so no trigger is installed for it and
        // needsRelayout carries its requests.
        auto* flyout = new CalendarFlyout(store, CalendarService::shared());
        QObject::connect(flyout, &CalendarFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::status: {
        WiFiMonitor& wifi = WiFiMonitor::shared();
        // Location permission matters only where the Wi-Fi layer hides names without it.
        auto* flyout = new WiFiFlyout(store, BatteryMonitor::shared(), wifi,
                                      wifi.namesNeedLocation() ? &LocationAccess::shared() : nullptr);
        QObject::connect(flyout, &WiFiFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::assets: {
        auto* flyout = new AssetsFlyout(store);
        QObject::connect(flyout, &AssetsFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::expenses: {
        auto* flyout = new ExpensesFlyout(store);
        QObject::connect(flyout, &ExpensesFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::privacy: {
        auto* flyout = new PrivacyFlyout(store, ScreenBlur::shared(), ScreenLock::shared());
        QObject::connect(flyout, &PrivacyFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::habits: {
        auto* flyout = new HabitsFlyout(store);
        QObject::connect(flyout, &HabitsFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::hydration: {
        auto* flyout = new HydrationFlyout(store);
        QObject::connect(flyout, &HydrationFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::weather: {
        // The service comes as a pointer that can be null, as the check in installRelayoutTrigger
        // shows, and is passed on as it is.
        auto* flyout = new WeatherFlyout(store, WeatherService::shared());
        QObject::connect(flyout, &WeatherFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::clipboard: {
        // The rows show the hover preview beside this flyout's panel.
        FlyoutController* controller = &owner;
        ClipboardFlyout::Preview preview;
        // The panel is asked for when a row shows its preview, not here, because this content is
        // made while the panel is being built. The callback holds a plain pointer, so the owner
        // must outlive the flyout.
        preview.show = [controller](const Clip& clip, std::optional<double> anchorY) {
            ClipboardPreview::shared().show(clip, controller->panel(), anchorY);
        };
        preview.hide = [](const QUuid& id) { ClipboardPreview::shared().hide(id); };
        preview.fadeOut = [] { ClipboardPreview::shared().fadeOut(); };
        preview.isUp = [] { return ClipboardPreview::shared().panel() != nullptr; };
        auto* flyout = new ClipboardFlyout(store, ClipboardWatcher::shared(), std::move(preview));
        QObject::connect(flyout, &ClipboardFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    }
    // Only a value outside the kinds reaches here: a plain card with the kind's title.
    return standIn(kind, store);
}

} // namespace pellorin
