// The task calendar: narrowing the list to a day, planning a task on a day, and the month it
// shows.

#include "features/focus/TaskViewFixtures.h"

#include "flyout/DayCell.h"
#include "features/focus/TaskCalendarPane.h"
#include "features/focus/TaskDays.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/MonthGrid.h"

using namespace pellorin;
using namespace pellorin::test;

namespace {

// A pane on an active window over a task store whose clock stands at `now`.
struct ShownPane {
    // The store's clock is set before the pane is built, because today and the month shown come
    // from it. The default day, 10 March 2026, is why the tests that pass no date begin in March.
    explicit ShownPane(std::vector<FocusTask> list, Date now = localDate(2026, 3, 10, 9)) : tasks(std::move(list), now)
    {
        pane = new TaskCalendarPane(*tasks.store, &window);
        // Through this connection a test can write to the store directly and read the new looks of
        // the cells on its next line.
        QObject::connect(tasks.store.get(), &AppStore::changed, pane, &TaskCalendarPane::refresh);
        window.show();
        window.activateWindow();
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a window that
        // fails to become active is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        window.adjustSize();
    }

    AppStore& store() { return *tasks.store; }
    // The cell of `day` in the month shown.
    DayCell* cell(const QString& day) const
    {
        // The search goes by key because a day's position depends on where its month starts: in
        // March 2026 the first is cell 6, so the twelfth is cell 17.
        for (int index = 0; index < MonthGrid::cellCount; ++index) {
            if (pane->cellKey(index) == day)
                return pane->cell(index);
        }
        ADD_FAILURE() << "no cell for " << day.toStdString();
        return nullptr;
    }
    void tap(const QString& day) { click(cell(day)); }

    // Members are destroyed in reverse order, so the window goes before the store that the pane
    // refers to.
    TaskStore tasks;
    QWidget window;
    TaskCalendarPane* pane = nullptr;
};

} // namespace

TEST(TaskDays, ShortLabelsReadTheKeysNumbersAndLeaveOtherTextsAlone)
{
    // A default-constructed QLocale takes the default in force, so this keeps the old one to be
    // put back once the labels are compared.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Parts that are empty or not numbers are skipped, and the numbers left are read as year,
    // month and day. "2025-xx-05-07" gives 2025, 5 and 7, hence 7 May, while "2025-03" has too few
    // numbers and comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"2025-03-05", "5 Mar"},    {"2025-3-5", "5 Mar"},  {"2025--03-05", "5 Mar"},
        {"2025-xx-05-07", "7 May"}, {"2025-03", "2025-03"}, {"abc", "abc"},
    };
    for (const auto& [key, label] : cases)
        EXPECT_EQ(shortDayLabel(QString::fromLatin1(key)), QString::fromLatin1(label)) << key;
    QLocale::setDefault(before);

    // The day comes first, then today and tomorrow; the chip shows a word in place of the date
    // when the day equals one of those two.
    EXPECT_EQ(dayChipText(QStringLiteral("2026-03-10"), QStringLiteral("2026-03-10"), QStringLiteral("2026-03-11")),
              QStringLiteral("Today"));
    EXPECT_EQ(dayChipText(QStringLiteral("2026-03-11"), QStringLiteral("2026-03-10"), QStringLiteral("2026-03-11")),
              QStringLiteral("Tomorrow"));
}

TEST(TaskCalendarPane, AMonthShowsFiveRowsUnlessItReachesTheSixthWeek)
{
    // 1 February 2027 is a Monday, so its 28 days fill exactly four rows, cells 0 to 27. A fifth
    // row is shown all the same, and the sixth, from cell 35, is hidden.
    ShownPane february({}, localDate(2027, 2, 10));
    EXPECT_EQ(february.pane->rowCount(), 5);
    EXPECT_EQ(february.pane->cellKey(28), QStringLiteral("2027-03-01")) << "the fifth row is March's";
    EXPECT_TRUE(february.pane->cell(34)->isVisible());
    EXPECT_FALSE(february.pane->cell(35)->isVisible());

    // 1 March 2026 is a Sunday, so six days of February come first. Those 6 and the 31 of March
    // make 37, more than the 35 cells of five rows, so the sixth row is needed.
    ShownPane march({}, localDate(2026, 3, 10));
    EXPECT_EQ(march.pane->rowCount(), 6);
    EXPECT_EQ(march.pane->cellKey(0), QStringLiteral("2026-02-23"));
    EXPECT_TRUE(march.pane->cell(41)->isVisible());
    EXPECT_TRUE(march.pane->cell(15)->look().isToday) << "the tenth";
    EXPECT_FALSE(march.pane->cell(0)->look().inMonth);
}

TEST(TaskCalendarPane, TapsNarrowTheListToADayAndWidenItAgain)
{
    ShownPane shown({});
    shown.tap(QStringLiteral("2026-03-12"));
    EXPECT_EQ(shown.store().taskFilterDay(), QStringLiteral("2026-03-12"));
    EXPECT_TRUE(shown.cell(QStringLiteral("2026-03-12"))->look().isSelected);
    shown.tap(QStringLiteral("2026-03-14"));
    EXPECT_EQ(shown.store().taskFilterDay(), QStringLiteral("2026-03-14"));
    // A day of the next month filters too, and the month stays.
    shown.tap(QStringLiteral("2026-04-02"));
    // With March's six rows, 2 April is cell 38 and can be tapped without turning the month.
    EXPECT_EQ(shown.store().taskFilterDay(), QStringLiteral("2026-04-02"));
    EXPECT_EQ(shown.pane->shown().month(), 3);
    // Tapping the day already selected clears the filter; tapping another day, as above, replaces
    // it.
    shown.tap(QStringLiteral("2026-04-02"));
    EXPECT_FALSE(shown.store().taskFilterDay());
}

TEST(TaskCalendarPane, PickingPlansTheTaskOnTheDayTappedAndEnds)
{
    ShownPane shown(
        {makeTask(QStringLiteral("Plan me"), std::nullopt, TaskStatus::todo, QStringLiteral("2026-03-11"))});
    // The filter is set before picking starts, so the test can tell that picking hides the
    // selection without changing the day behind it.
    shown.store().setTaskFilterDay(QStringLiteral("2026-03-05"));
    shown.store().setSchedulingTaskID(shown.tasks.id(0));
    EXPECT_TRUE(shown.pane->banner()->isVisible());
    EXPECT_TRUE(shown.pane->noDateButton()->isVisible());
    EXPECT_TRUE(shown.cell(QStringLiteral("2026-03-11"))->look().isAssigned);
    EXPECT_FALSE(shown.cell(QStringLiteral("2026-03-05"))->look().isSelected) << "no selection while picking";
    EXPECT_TRUE(shown.cell(QStringLiteral("2026-03-05"))->look().picking);

    // While a task is being scheduled, a tap writes the task's day instead of the filter, and then
    // ends the picking.
    shown.tap(QStringLiteral("2026-03-20"));
    EXPECT_EQ(shown.tasks.at(0).scheduledDay, QStringLiteral("2026-03-20"));
    EXPECT_FALSE(shown.store().schedulingTaskID());
    EXPECT_EQ(shown.store().taskFilterDay(), QStringLiteral("2026-03-05")) << "the filter is left as it was";
    EXPECT_FALSE(shown.pane->banner()->isVisible());
    EXPECT_TRUE(shown.cell(QStringLiteral("2026-03-05"))->look().isSelected);
}

TEST(TaskCalendarPane, TheBannerPlansTodayTomorrowOrNoDate)
{
    ShownPane shown({makeTask(QStringLiteral("Plan me"), std::nullopt)});
    AppStore& store = shown.store();
    store.setSchedulingTaskID(shown.tasks.id(0));
    // The task has no day yet, so there is none to take away.
    EXPECT_FALSE(shown.pane->noDateButton()->isVisible()) << "only for a task with a day";
    shown.pane->scheduleToday();
    EXPECT_EQ(shown.tasks.at(0).scheduledDay, QStringLiteral("2026-03-10"));
    EXPECT_FALSE(store.schedulingTaskID());

    // Each choice ends the picking, so the task has to be put up for scheduling again before the
    // next one.
    store.setSchedulingTaskID(shown.tasks.id(0));
    EXPECT_TRUE(shown.pane->noDateButton()->isVisible());
    shown.pane->scheduleTomorrow();
    EXPECT_EQ(shown.tasks.at(0).scheduledDay, QStringLiteral("2026-03-11"));

    store.setSchedulingTaskID(shown.tasks.id(0));
    click(shown.pane->noDateButton());
    EXPECT_FALSE(shown.tasks.at(0).scheduledDay);
    EXPECT_FALSE(store.schedulingTaskID());

    // Cancelling ends the picking as the other choices do, but writes no day: the task had none
    // and still has none.
    store.setSchedulingTaskID(shown.tasks.id(0));
    shown.pane->cancelPicking();
    EXPECT_FALSE(store.schedulingTaskID());
    EXPECT_FALSE(shown.tasks.at(0).scheduledDay);
}

TEST(TaskCalendarPane, PickingATaskOfAnotherMonthShowsThatMonth)
{
    ShownPane shown({makeTask(QStringLiteral("May"), std::nullopt, TaskStatus::todo, QStringLiteral("2026-05-04")),
                     makeTask(QStringLiteral("March"), std::nullopt, TaskStatus::todo, QStringLiteral("2026-03-30")),
                     makeTask(QStringLiteral("None"), std::nullopt)});
    // The March task and the one without a day come first, since neither may turn the month; the
    // May task then has to.
    shown.store().setSchedulingTaskID(shown.tasks.id(1));
    EXPECT_FALSE(shown.pane->grid()) << "the month shown already";
    shown.store().setSchedulingTaskID(shown.tasks.id(2));
    EXPECT_FALSE(shown.pane->grid());
    shown.store().setSchedulingTaskID(shown.tasks.id(0));
    EXPECT_EQ(shown.pane->shown().month(), 5);
    EXPECT_TRUE(shown.pane->todayLink()->isVisible());

    click(shown.pane->todayLink());
    EXPECT_EQ(shown.pane->shown().month(), 3);
    // Going back to today also empties grid(), the state the pane was in before the May task was
    // picked.
    EXPECT_FALSE(shown.pane->grid());
    EXPECT_FALSE(shown.pane->todayLink()->isVisible());
}

TEST(TaskCalendarPane, DaysMarkWhetherTheirTasksAreDone)
{
    ShownPane shown(
        {makeTask(QStringLiteral("Open"), std::nullopt, TaskStatus::todo, QStringLiteral("2026-03-12")),
         makeTask(QStringLiteral("Done"), std::nullopt, TaskStatus::done, QStringLiteral("2026-03-12")),
         makeTask(QStringLiteral("All done"), std::nullopt, TaskStatus::done, QStringLiteral("2026-03-13"))});
    // One open task is enough to make the day pending, even beside a done one. A day is marked
    // done when its tasks are all done, and a day without tasks has no marker.
    EXPECT_EQ(shown.cell(QStringLiteral("2026-03-12"))->look().marker, DayCell::Marker::pending);
    EXPECT_EQ(shown.cell(QStringLiteral("2026-03-13"))->look().marker, DayCell::Marker::done);
    EXPECT_FALSE(shown.cell(QStringLiteral("2026-03-14"))->look().marker);
}
