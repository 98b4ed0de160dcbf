/*
 * Drives the activity card and the habits flyout with store edits and mouse events, then reads
 * back what they show. HabitsViewWorld fixes the date, writes finished tasks into the state, shows
 * the flyout in its window and clicks a day's dot in the year grid. Texts, counts and levels are
 * read straight after an edit or click, while animated values are read only after stepping the
 * clock or waiting for rest. The flyout tests all call showFlyout() first, since clicks and widths
 * need a laid-out window.
 */
#include "features/clock/ClockFixtures.h"
#include "features/habits/ActivityGridWidget.h"
#include "features/habits/ActivityYear.h"
#include "features/habits/HabitsFlyout.h"
#include "dock/AnimationClock.h"
#include "dock/ViewEnvironment.h"
#include "support/AnimationRest.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutLinkButton.h"
#include "store/coding/JsonCoding.h"

#include <QTest>
#include <algorithm>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

struct HabitsViewWorld : ClockWorld {
    HabitsViewWorld() : ClockWorld("en_GB.UTF-8")
    {
        // Expected days and texts count from this Wednesday. The clock is set here so that widgets
        // built later already start on it.
        setLocal(2026, 5, 20, 14, 0, 0);
        window.resize(900, 800);
    }

    // A negative `back` gives a coming day: -2 is 22 May. Counting in calendar dates instead of
    // seconds keeps the result at the start of a day across a clock change.
    Date daysBack(int back) const
    {
        const DayKeyCalendar& calendar = dayKeyCalendar();
        return calendar.startOfDay(calendar.date(store.clock.now).addDays(-back));
    }
    // Writes the two records a finished task leaves: the task itself, which the flyout lists by
    // title, and the day's count in the log, which the dots show. A test can then clear the tasks
    // and keep the count. Each call makes a new id, so equal titles stay separate tasks.
    void finish(const QString& title, int back, std::optional<std::int64_t> seconds = std::nullopt)
    {
        edit([&](AppState& s) {
            FocusTask task;
            task.id = makeUuid();
            task.title = title;
            task.status = TaskStatus::done;
            task.durationSeconds = seconds;
            task.completedOn = dayKey(daysBack(back));
            s.tasks.push_back(task);
            ++s.activityLog.tasksCompleted[dayKey(daysBack(back))];
        });
    }
    // The layout makes the window the flyout's parent, so the window deletes it and callers must
    // not. Call it once per world, because a widget takes only one layout.
    HabitsFlyout* showFlyout()
    {
        auto* layout = new QVBoxLayout(&window);
        auto* flyout = new HabitsFlyout(app());
        layout->addWidget(flyout);
        window.show();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this
        // function returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return flyout;
    }
    // Clicks the grid's dot of `day`.
    static void clickDay(ActivityYearGrid* grid, Date day)
    {
        // Columns are weeks and rows are weekdays. The day must be in the year on show, otherwise
        // the search ends in the failure below.
        const auto& weeks = grid->values().weeks;
        for (std::size_t column = 0; column < weeks.size(); ++column) {
            for (std::size_t row = 0; row < weeks[column].size(); ++row) {
                if (weeks[column][row] != day)
                    continue;
                const QRectF area = grid->dotArea();
                // Two pixels in from the cell's corner, so that rounding to whole pixels stays
                // inside the same cell. Column 3, row 2 at a pitch of 10 is clicked at (32, 22)
                // from the dot area's corner.
                const QPointF at = area.topLeft()
                    + QPointF(grid->pitch() * static_cast<double>(column) + 2, grid->pitch() * static_cast<double>(row) + 2);
                QTest::mouseClick(grid, Qt::LeftButton, {}, at.toPoint());
                return;
            }
        }
        ADD_FAILURE() << "no such day in the grid";
    }
};

} // namespace

TEST(ActivityGridWidget, DotsFollowTheCountsAndTellTheirDay)
{
    HabitsViewWorld world;
    ActivityGridWidget card(world.app(), [] {});
    for (const int level : card.levels())
        EXPECT_EQ(level, 0);
    // Index 35 is today and index 0 is 35 days earlier, 15 April.
    EXPECT_EQ(card.helpText(35), QStringLiteral("Nothing finished on Wed, 20 May"));
    EXPECT_EQ(card.helpText(0), QStringLiteral("Nothing finished on Wed, 15 Apr"));

    world.finish(QStringLiteral("A"), 0);
    EXPECT_EQ(card.levels()[35], 1);
    EXPECT_EQ(card.helpText(35), QStringLiteral("1 finished on Wed, 20 May"));
    // Four tasks reach level 3 and not 4, since counts of 3 and 4 share a level.
    for (int i = 0; i < 4; ++i)
        world.finish(QStringLiteral("B"), 1);
    EXPECT_EQ(card.levels()[34], 3);
    // dotAt() must undo dotRect(), and gives -1 where there is no dot.
    EXPECT_EQ(card.dotAt(card.dotRect(7).center()), 7);
    EXPECT_EQ(card.dotAt(QPointF(0, 0)), -1);
}

TEST(ActivityGridWidget, AChangedDotPopsAndSettlesWhileTheOthersStay)
{
    HabitsViewWorld world;
    auto* layout = new QVBoxLayout(&world.window);
    auto* card = new ActivityGridWidget(world.app(), [] {});
    layout->addWidget(card);
    world.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&world.window));

    // Two changes inside the hold: both pops end, the dot grown by neither. The clock stands
    // still and is stepped, so the pop is seen at its top however late the test runs.
    {
        // Lives only in this block, so the clock runs by itself again before animationsAtRest()
        // waits below.
        StillAnimations still;
        world.finish(QStringLiteral("A"), 0);
        world.finish(QStringLiteral("B"), 0);
        double largest = 1;
        // The cap of 120 steps of 16 ms, just under two seconds, keeps a pop that never ends from
        // hanging the test.
        for (int step = 0; step < 120 && AnimationClock::running(); ++step) {
            AnimationClock::advance(16);
            largest = std::max(largest, card->popScale(35));
            EXPECT_DOUBLE_EQ(card->popScale(34), 1);
        }
        // `largest` starts at 1, so this also fails if no pop ran at all.
        EXPECT_GT(largest, 1.3);
    }
    ASSERT_TRUE(animationsAtRest());
    EXPECT_DOUBLE_EQ(card->popScale(35), 1);
    EXPECT_EQ(card->levels()[35], 2);
    // A third task pops the dot to level 3; a fourth keeps that level and pops nothing.
    world.finish(QStringLiteral("C"), 0);
    EXPECT_EQ(card->levels()[35], 3);
    ASSERT_TRUE(animationsAtRest());
    // Raises only the count, without a task, from 3 to 4. The dot follows the log, and as the
    // level stays the same no animation may start.
    world.edit([&](AppState& s) { ++s.activityLog.tasksCompleted[dayKey(world.daysBack(0))]; });
    EXPECT_EQ(card->levels()[35], 3);
    EXPECT_DOUBLE_EQ(card->popScale(35), 1);
    EXPECT_FALSE(AnimationClock::running());
}

TEST(HabitsFlyout, FreshStateThenAFinishedTask)
{
    HabitsViewWorld world;
    HabitsFlyout* flyout = world.showFlyout();
    // A streak of 0 leaves the header's trailing text empty.
    EXPECT_EQ(flyout->header()->trailing(), QString());
    EXPECT_EQ(flyout->dayText(), QStringLiteral("Today"));
    EXPECT_EQ(flyout->countText(), QStringLiteral("0"));
    EXPECT_EQ(flyout->sentence(), QStringLiteral("Finish a task and today's dot fills in."));
    // isVisibleTo() tells whether the link itself is hidden, whatever the state of the window
    // around the flyout.
    EXPECT_FALSE(flyout->backLink()->isVisibleTo(flyout));
    EXPECT_DOUBLE_EQ(flyout->card()->bodyWidth(), 583);
    // A grid narrower than its size hint would cut off the last weeks.
    EXPECT_GE(flyout->year()->grid()->width(), flyout->year()->grid()->sizeHint().width());

    world.finish(QStringLiteral("Write report"), 0, 1500);
    EXPECT_EQ(flyout->header()->trailing(), QStringLiteral("1 day streak"));
    EXPECT_EQ(flyout->countText(), QStringLiteral("1"));
    EXPECT_EQ(flyout->taskTitles(), QStringList{QStringLiteral("Write report")});
    EXPECT_EQ(flyout->sentence(), QString());

    // The card pads by 18 at every size, so the year's dots fill its content exactly.
    EXPECT_DOUBLE_EQ(flyout->card()->padding(), 18);
    // Both widths lie 79.5 from the 583 of the default size: 1.5 for each of the 53 week columns
    // of 2026.
    for (const auto& [size, width] : {std::pair{FlyoutSize::compact, 503.5}, std::pair{FlyoutSize::wide, 662.5}}) {
        ViewEnvironment::setFlyoutSize(&world.window, size);
        EXPECT_DOUBLE_EQ(flyout->card()->bodyWidth(), width);
        EXPECT_DOUBLE_EQ(flyout->card()->padding(), 18);
    }
}

TEST(HabitsFlyout, PickingADayAndTheYears)
{
    HabitsViewWorld world;
    world.finish(QStringLiteral("Gone"), 3);
    // Clears the tasks but not the log, so three days back keeps a count of 1 with nothing to
    // list. That is the state behind the "cleared" sentence.
    world.edit([](AppState& s) { s.tasks.clear(); });
    HabitsFlyout* flyout = world.showFlyout();
    int relayouts = 0;
    QObject::connect(flyout, &HabitsFlyout::needsRelayout, [&] { ++relayouts; });
    ActivityYearGrid* grid = flyout->year()->grid();

    // A past day with nothing finished.
    HabitsViewWorld::clickDay(grid, world.daysBack(10));
    EXPECT_EQ(flyout->picked(), world.daysBack(10));
    EXPECT_EQ(flyout->sentence(), QStringLiteral("Nothing finished that day."));
    EXPECT_TRUE(flyout->backLink()->isVisibleTo(flyout));
    // A lower bound, because only the fact that a relayout is asked for matters, not how often.
    EXPECT_GE(relayouts, 1);
    // Yesterday, and a day whose tasks were cleared.
    HabitsViewWorld::clickDay(grid, world.daysBack(1));
    EXPECT_EQ(flyout->dayText(), QStringLiteral("Yesterday"));
    HabitsViewWorld::clickDay(grid, world.daysBack(3));
    EXPECT_EQ(flyout->sentence(), QStringLiteral("Those finished tasks have been cleared. The dot keeps the day."));
    // The detailed day again goes back to today; a future day does nothing.
    HabitsViewWorld::clickDay(grid, world.daysBack(3));
    EXPECT_EQ(flyout->picked(), std::nullopt);
    // 22 May is in the grid, so the click does land on a dot; it is the flyout that leaves the
    // pick empty.
    HabitsViewWorld::clickDay(grid, world.daysBack(-2));
    EXPECT_EQ(flyout->picked(), std::nullopt);

    // The previous year keeps the picked day; "This year" brings back today.
    HabitsViewWorld::clickDay(grid, world.daysBack(10));
    FlyoutIconButton* previous = flyout->year()->previousButton();
    QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
    EXPECT_EQ(grid->values().year, 2025);
    // 10 May 2026 is not among the dots of 2025, yet the pick must outlive the change of year.
    EXPECT_EQ(flyout->picked(), world.daysBack(10));
    EXPECT_TRUE(flyout->year()->thisYearButton()->isVisibleTo(flyout));
    FlyoutButton* thisYear = flyout->year()->thisYearButton();
    QTest::mouseClick(thisYear, Qt::LeftButton, {}, thisYear->rect().center());
    EXPECT_EQ(grid->values().year, 2026);
    EXPECT_EQ(flyout->picked(), std::nullopt);
    EXPECT_FALSE(flyout->year()->thisYearButton()->isVisibleTo(flyout));

    // "Back to today".
    HabitsViewWorld::clickDay(grid, world.daysBack(10));
    FlyoutLinkButton* back = flyout->backLink();
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    EXPECT_EQ(flyout->picked(), std::nullopt);
    EXPECT_FALSE(back->isVisibleTo(flyout));
}

TEST(HabitsFlyout, AYearOfFiftyFourWeeksWidensThePanel)
{
    HabitsViewWorld world;
    HabitsFlyout* flyout = world.showFlyout();
    // 2040 begins on a Sunday and is a leap year: 54 weeks, one pitch wider.
    for (int i = 0; i < 14; ++i) {
        FlyoutIconButton* next = flyout->year()->nextButton();
        QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    }
    ActivityYearGrid* grid = flyout->year()->grid();
    ASSERT_EQ(grid->values().year, 2040);
    ASSERT_EQ(grid->values().weeks.size(), 54u);
    // The 583 of a 53-week year plus one pitch of 10.
    EXPECT_DOUBLE_EQ(flyout->card()->bodyWidth(), 593);
    // 31 December 2040, in the 54th column, can be hovered once the panel is laid out again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->width() >= grid->sizeHint().width(); }, kTryTimeoutMs));
    // Read only after the wait, since the new layout can move the dots.
    const QRectF area = grid->dotArea();
    // The first column starts on Monday 26 December 2039, so 31 December 2040 is 371 days on: 371
    // / 7 = 53 with nothing left over, which is column 53, row 0.
    QTest::mouseMove(grid, (area.topLeft() + QPointF(grid->pitch() * 53 + 2, grid->pitch() * 0 + 2)).toPoint());
    ASSERT_TRUE(grid->hoveredDate().has_value());
    EXPECT_EQ(dayKey(*grid->hoveredDate()), QStringLiteral("2040-12-31"));
    EXPECT_EQ(grid->helpText(), QStringLiteral("Nothing finished on Mon, 31 Dec"));
}

TEST(HabitsFlyout, TheYearSlidesAndItsDigitsRollTheWayOfTheStep)
{
    AnimationClock::install();
    HabitsViewWorld world;
    HabitsFlyout* flyout = world.showFlyout();
    ActivityYearGrid* grid = flyout->year()->grid();
    ASSERT_TRUE(animationsAtRest());
    // A progress of 1 means that no slide is under way.
    EXPECT_DOUBLE_EQ(grid->slideProgress(), 1);

    FlyoutIconButton* next = flyout->year()->nextButton();
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    // Must be read before any wait, or the slide could already be over.
    EXPECT_LT(grid->slideProgress(), 1);
    EXPECT_TRUE(grid->slidesForward());
    // The text names the new year at once, while the slide is still running.
    EXPECT_EQ(flyout->year()->yearText(), QStringLiteral("2027"));
    ASSERT_TRUE(animationsAtRest());
    EXPECT_DOUBLE_EQ(grid->slideProgress(), 1);

    FlyoutIconButton* previous = flyout->year()->previousButton();
    QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
    EXPECT_LT(grid->slideProgress(), 1);
    EXPECT_FALSE(grid->slidesForward());
    EXPECT_EQ(flyout->year()->yearText(), QStringLiteral("2026"));
    ASSERT_TRUE(animationsAtRest());

    // The hover dot fades in over a day up to today and out when the pointer leaves.
    const QRectF area = grid->dotArea();
    // The first dot is 29 December 2025, a past day, so the hover dot may show there.
    QTest::mouseMove(grid, (area.topLeft() + QPointF(2, 2)).toPoint());
    ASSERT_TRUE(animationsAtRest());
    EXPECT_DOUBLE_EQ(grid->hoverDotOpacity(), 1);
    QEvent leave(QEvent::Leave);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack.
    QCoreApplication::sendEvent(grid, &leave);
    ASSERT_TRUE(animationsAtRest());
    EXPECT_DOUBLE_EQ(grid->hoverDotOpacity(), 0);

    // The day's count rolls to its new figure and comes to rest on it.
    world.finish(QStringLiteral("Write report"), 0);
    // countText() gives the new figure straight away, before the roll has ended.
    EXPECT_EQ(flyout->countText(), QStringLiteral("1"));
    ASSERT_TRUE(animationsAtRest());
}
