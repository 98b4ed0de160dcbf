/*
 * Checks which flyouts are measured again when the store changes. The first test reads each
 * flyout's relayout key as text before and after a single store change, and takes a differing text
 * to mean that the flyout must be laid out again. The second installs the trigger on a controller
 * and counts its signals while the shared city search changes. Together they cover both the choice
 * of key and the signal that reports a change.
 */
#include "features/clock/WorldClockSearch.h"
#include "flyout/FlyoutController.h"
#include "flyout/RelayoutTrigger.h"
#include "shell/FlyoutRelayout.h"
#include "support/TaskStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace pellorin {
namespace {

using test::makeTask;
using test::TaskStore;

TEST(FlyoutRelayout, EachChangeMeasuresAgainExactlyTheFlyoutsItCanResize)
{
    // One row of the table: a label for failure messages, the change to make, and the flyouts
    // whose key must differ afterwards. An empty list asserts that no key changes. The kinds stand
    // in the order of allCases, because the result is gathered in that order and compared as a
    // whole vector.
    struct Case {
        const char* change;
        std::function<void(TaskStore&)> apply;
        std::vector<FlyoutKind> relayout;
    };
    // Looks the id up when a row runs, since each row gets a store of its own with newly made
    // tasks. It needs at least one task in the store.
    const auto first = [](TaskStore& s) { return s.store->state().tasks.front().id; };
    const Case cases[] = {
        {"add a note", [](TaskStore& s) { s.store->addNote(QStringLiteral("n"), {}); },
         {FlyoutKind::notes, FlyoutKind::habits}},
        {"add a task", [](TaskStore& s) { s.store->addTask(QStringLiteral("t"), {}, 600, std::nullopt); },
         {FlyoutKind::focus, FlyoutKind::notes, FlyoutKind::habits}},
        {"rename a task", [&](TaskStore& s) { s.store->updateTask(first(s), QStringLiteral("renamed"), std::nullopt); },
         {}},
        {"change a task's length", [&](TaskStore& s) { s.store->setTaskDuration(first(s), 900); }, {}},
        {"schedule a task", [&](TaskStore& s) { s.store->scheduleTask(first(s), s.store->dayKey(1)); },
         {FlyoutKind::focus}},
        {"finish the first task", [&](TaskStore& s) { s.store->setTaskDone(first(s), true); }, {FlyoutKind::focus}},
        {"switch to the board", [](TaskStore& s) { s.store->setTaskLayout(TaskLayout::board); }, {FlyoutKind::focus}},
        {"open the task calendar", [](TaskStore& s) { s.store->setTaskCalendarOpen(true); }, {FlyoutKind::focus}},
        {"filter by a day", [](TaskStore& s) { s.store->setTaskFilterDay(s.store->dayKey(0)); }, {FlyoutKind::focus}},
        {"pick a task's day", [&](TaskStore& s) { s.store->setSchedulingTaskID(first(s)); }, {FlyoutKind::focus}},
        {"add a sticky", [](TaskStore& s) { s.store->addSticky(QStringLiteral("s"), std::nullopt); },
         {FlyoutKind::stickies}},
        {"lay stickies on a wall", [](TaskStore& s) { s.store->setStickyLayout(StickyLayout::wall); },
         {FlyoutKind::stickies}},
        {"drink", [](TaskStore& s) { s.store->logDrink(); }, {FlyoutKind::hydration}},
        {"open the drink history", [](TaskStore& s) { s.store->setHydrationHistoryOpen(true); },
         {FlyoutKind::hydration}},
        {"show the clock's seconds", [](TaskStore& s) { s.store->setClockShowsSeconds(true); }, {FlyoutKind::clock}},
        {"add an asset", [](TaskStore& s) { s.store->addAsset(QStringLiteral("a"), Decimal::fromText("1").value()); },
         {FlyoutKind::assets}},
        {"show the disk row", [](TaskStore& s) { s.store->toggleSystemDetail(SystemSettings::CardDetail::disk); },
         {FlyoutKind::system}},
        {"record a battery reading", [](TaskStore& s) { s.store->recordBatteryReading(50, false); }, {}},
        {"hide the battery figures",
         [](TaskStore& s) { s.store->toggleBatteryDetail(BatterySettings::CardDetail::percentage); },
         {FlyoutKind::battery}},
        {"add a world clock city",
         [](TaskStore& s) {
             WorldClockSettings list = s.store->state().worldClock;
             // The list is a copy, so the store sees no change until setWorldClock hands it back.
             list.add(QStringLiteral("Europe/Zurich"));
             s.store->setWorldClock(list);
         },
         {FlyoutKind::worldClock}},
        {"reorder the world clock",
         [](TaskStore& s) {
             WorldClockSettings list = s.store->state().worldClock;
             // Reversing keeps the same zones and the same number of them, so the row expects no
             // flyout to be measured again.
             std::reverse(list.zones.begin(), list.zones.end());
             s.store->setWorldClock(list);
         },
         {}},
        {"change the flyout size", [](TaskStore& s) { s.store->setFlyoutSize(FlyoutSize::wide); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A fresh store for each row keeps one change from leaking into the next.
        TaskStore store({makeTask(QStringLiteral("one"), 600), makeTask(QStringLiteral("two"), 600)});
        std::vector<std::pair<FlyoutKind, QString>> before;
        for (const FlyoutKind kind : allCases<FlyoutKind>()) {
            // A kind without a key is left out here and so can never be reported as changed.
            if (auto key = relayoutKey(kind, *store.store))
                before.emplace_back(kind, key());
        }
        c.apply(store);
        std::vector<FlyoutKind> changed;
        for (const auto& [kind, key] : before) {
            // The key is built anew from the changed store and called unchecked, which relies on a
            // kind that had a key before the change still having one.
            if (relayoutKey(kind, *store.store)() != key)
                changed.push_back(kind);
        }
        EXPECT_EQ(changed, c.relayout);
    }
    // The privacy flyout follows nothing but the flyout size.
    TaskStore store({});
    EXPECT_FALSE(relayoutKey(FlyoutKind::privacy, *store.store));
}

TEST(FlyoutRelayout, TheWorldClockFollowsItsSearchToo)
{
    TaskStore store({});
    FlyoutController controller(*store.store, {});
    RelayoutTrigger* trigger = installRelayoutTrigger(FlyoutKind::worldClock, *store.store, controller);
    ASSERT_NE(trigger, nullptr);
    // The spy counts only signals sent after it is made, so it must exist before the search is
    // touched.
    QSignalSpy fired(trigger, &RelayoutTrigger::fired);
    WorldClockSearch& search = WorldClockSearch::shared();
    search.setQuery(QStringLiteral("zur"));
    EXPECT_EQ(fired.count(), 1);
    search.refresh({});
    EXPECT_EQ(fired.count(), 2);
    // Clearing fires twice, taking the count from 2 to 4.
    search.clear();
    EXPECT_EQ(fired.count(), 4);
    // A tick alone changes nothing this flyout's size follows, so the count stays at 4.
    store.store->tick();
    EXPECT_EQ(fired.count(), 4);
}

} // namespace
} // namespace pellorin
