#include "shell/FlyoutSwitch.h"

#include "features/clock/AnalogClockFlyout.h"
#include "features/clock/ClockFlyout.h"
#include "features/clock/WorldClockFlyout.h"
#include "features/clock/WorldClockSearch.h"
#include "features/focus/TaskListFlyout.h"
#include "features/status/BatteryFlyout.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/SystemFlyout.h"
#include "features/status/WiFiFlyout.h"
#include "features/status/WiFiMonitor.h"
#include "features/status/SystemMonitor.h"
#include "features/notes/NotesFlyout.h"
#include "features/stickies/StickyFlyout.h"
#include "features/money/AssetsFlyout.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutController.h"
#include "flyout/FlyoutHeader.h"
#include "store/AppStore.h"
#include "store/model/DockCard.h"
#include "store/model/FlyoutSize.h"

#include <QCoreApplication>

namespace pellorin {

namespace {

// The width every flyout is built for at the regular flyout size, before the size scales it.
constexpr double kFlyoutWidth = 380;
constexpr double kStandInHeight = 80;

// A flyout card with the kind's title, for kinds whose own flyout is not part of the program
// yet.
QWidget* standIn(FlyoutKind kind, const AppStore& store)
{
    const QString title = QCoreApplication::translate("DockCard", qPrintable(pellorin::title(dockCard(kind))));
    const FlyoutSize size = store.state().appearance.flyoutSize;
    auto* header = new FlyoutHeader(title);
    // Tall enough for the bubble's arrow to stand clear of its rounded corners.
    header->setMinimumHeight(qRound(scaled(size, kStandInHeight)));
    return new FlyoutCard(scaledWidth(size, kFlyoutWidth), header);
}

} // namespace

QWidget* makeFlyoutContent(FlyoutKind kind, AppStore& store, FlyoutController& owner)
{
    switch (kind) {
    case FlyoutKind::focus: {
        auto* flyout = new TaskListFlyout(store);
        QObject::connect(flyout, &TaskListFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::battery: {
        auto* flyout = new BatteryFlyout(store, BatteryMonitor::shared());
        QObject::connect(flyout, &BatteryFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::system: {
        SystemMonitor::shared().follow(store);
        auto* flyout = new SystemFlyout(store, SystemMonitor::shared());
        QObject::connect(flyout, &SystemFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout;
    }
    case FlyoutKind::clock:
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
    // The other kinds show a flyout with their title until their feature's own flyout is part
    // of the program; each feature puts its flyout here when it comes.
    case FlyoutKind::weather:
    case FlyoutKind::calendar:
    case FlyoutKind::habits:
    case FlyoutKind::hydration:
    case FlyoutKind::expenses:
    case FlyoutKind::privacy:
    case FlyoutKind::clipboard:
        break;
    }
    return standIn(kind, store);
}

} // namespace pellorin
