// The task flyout: adding, editing, completing, deleting, narrowing to a day and clearing,
// and its rows over the store's ticks.

#include "features/focus/TaskViewFixtures.h"

#include "dock/AnimationClock.h"
#include "dock/FlyoutPanel.h"
#include "dock/ViewEnvironment.h"
#include "features/focus/DurationField.h"
#include "features/focus/TaskBoard.h"
#include "features/focus/TaskCalendarPane.h"
#include "features/focus/TaskDays.h"
#include "flyout/FlyoutComposer.h"
#include "features/focus/TaskDayChip.h"
#include "features/focus/TaskFlyoutMetrics.h"
#include "features/focus/TaskLengthField.h"
#include "features/focus/TaskRow.h"
#include "flyout/RollingText.h"
#include "features/focus/TaskRowControls.h"
#include "features/focus/TaskRows.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutChromeHost.h"
#include "flyout/FlyoutController.h"
#include "flyout/FlyoutEntrance.h"
#include "flyout/FlyoutDetailLine.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/MinutesStepper.h"
#include "support/AnimationRest.h"
#include "support/ImageDifference.h"
#include "support/PointerEvents.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace pellorin;
using namespace pellorin::test;

namespace {

QLineEdit* editor(FlyoutField* field)
{
    // The result is null if the field's editor is not a QLineEdit.
    return qobject_cast<QLineEdit*>(field->editor());
}

// Runs the action of the menu entry with this title, without opening the menu. A failed ASSERT
// returns from this helper alone, so the calling test carries on and its own checks show what is
// missing.
void runMenuEntry(TaskFlyoutRow* row, const QString& title)
{
    ASSERT_NE(row, nullptr);
    // The entries are held here because the entry found points into them, and its action may
    // change the list the row belongs to.
    const std::vector<TaskMenuEntry> entries = row->controls()->menuEntries();
    const TaskMenuEntry* entry = findTaskMenuEntry(entries, title);
    ASSERT_NE(entry, nullptr) << title.toStdString();
    entry->action();
}

std::vector<QString> shownTitles(const TaskListFlyout& flyout)
{
    std::vector<QString> titles;
    for (const FocusTask& task : flyout.shownTasks())
        titles.push_back(task.title);
    return titles;
}

} // namespace

TEST(TaskFlyoutMetrics, WidthsAndListHeightsFollowTheFlyoutSize)
{
    struct Case {
        FlyoutSize size;
        double list, board, calendar;
        double threeRows, capped;
    };
    // The board and calendar widths can be followed at the regular size: the list is 380 wide, and
    // with the calendar open the flyout is 380 + 279 = 659. Three rows are 3 × 40 with two gaps of
    // 6, which makes 132.
    const Case cases[] = {
        {FlyoutSize::compact, 323, 538.5, 238, 112, 243},
        {FlyoutSize::regular, 380, 634, 279, 132, 286},
        {FlyoutSize::wide, 437, 729.5, 320, 152, 329},
    };
    // Ten rows would need 10 × 40 + 9 × 6 = 454 at the regular size, well past the cap of 286, so
    // the list has to scroll.
    std::vector<FocusTask> ten;
    for (int index = 0; index < 10; ++index)
        ten.push_back(makeTask(QStringLiteral("Task"), std::nullopt));
    const std::vector<FocusTask> three(ten.begin(), ten.begin() + 3);
    for (const Case& c : cases) {
        EXPECT_EQ(taskFlyoutWidth(c.size, false, TaskLayout::list), c.list);
        EXPECT_EQ(taskFlyoutWidth(c.size, false, TaskLayout::board), c.board);
        EXPECT_EQ(taskFlyoutWidth(c.size, true, TaskLayout::list), c.list + c.calendar);
        EXPECT_EQ(taskListHeight(c.size, three, std::nullopt), c.threeRows);
        EXPECT_EQ(taskListHeight(c.size, ten, std::nullopt), c.capped);
    }
    // A line held open counts tall; a single row has no spacing.
    EXPECT_EQ(taskListHeight(FlyoutSize::regular, {three[0]}, three[0].id), 58);
    // The last argument names the task whose description line is held open. Without it the same
    // task, which has no description, takes a plain row of 40 instead of 58.
    EXPECT_EQ(taskListHeight(FlyoutSize::regular, {three[0]}, std::nullopt), 40);
}

TEST(TaskListFlyout, EmptyShowsTheCaptionAndADisabledComposer)
{
    ShownFlyout shown({});
    TaskListFlyout& flyout = *shown.flyout;
    EXPECT_EQ(flyout.header()->title(), QStringLiteral("Tasks"));
    // With no tasks the header leaves the count out altogether rather than say that none are to
    // go.
    EXPECT_EQ(flyout.header()->trailing(), QString());
    EXPECT_TRUE(flyout.caption()->isVisible());
    EXPECT_EQ(flyout.caption()->text(), QStringLiteral("Nothing here yet. Add a task and it becomes the focus."));
    EXPECT_FALSE(flyout.rows()->isVisible());
    EXPECT_FALSE(flyout.clearLink()->isVisible());
    EXPECT_FALSE(flyout.allLink()->isVisible());
    // The button and the description field both wait for a title, so neither can be used yet.
    EXPECT_FALSE(flyout.composer()->button()->isEnabled());
    EXPECT_FALSE(flyout.composer()->detailField()->isVisible());
    EXPECT_EQ(flyout.card()->bodyWidth(), 380);
}

TEST(TaskListFlyout, TypingATitleAndReturnAddsTheTask)
{
    ShownFlyout shown({});
    TaskListFlyout& flyout = *shown.flyout;
    FlyoutComposer& composer = *flyout.composer();

    // Spaces alone add nothing and stay.
    editor(composer.field())->setFocus();
    // Blank text counts as no title for the button, the description field and the Return key
    // alike, yet the draft itself is not cleaned up while it is typed.
    QTest::keyClicks(editor(composer.field()), QStringLiteral("   "));
    EXPECT_FALSE(composer.button()->isEnabled());
    EXPECT_FALSE(composer.detailField()->isVisible());
    QTest::keyClick(editor(composer.field()), Qt::Key_Return);
    EXPECT_TRUE(shown.store().state().tasks.empty());
    EXPECT_EQ(composer.draft(), QStringLiteral("   "));

    // The draft already begins with three spaces, so the title stored below is right only if
    // blanks are trimmed at both ends.
    QTest::keyClicks(editor(composer.field()), QStringLiteral("Write it\t "));
    EXPECT_TRUE(composer.button()->isEnabled());
    EXPECT_TRUE(composer.detailField()->isVisible());
    QTest::keyClicks(editor(composer.detailField()), QStringLiteral("  the draft  "));
    // Return in the title field submits the description too, which is trimmed in the same way.
    QTest::keyClick(editor(composer.field()), Qt::Key_Return);

    ASSERT_EQ(shown.store().state().tasks.size(), 1u);
    const FocusTask& added = shown.store().state().tasks.front();
    EXPECT_EQ(added.title, QStringLiteral("Write it"));
    EXPECT_EQ(added.detail, QStringLiteral("the draft"));
    // The composer gives a new task no length, and with no day narrowing the list it gives no day
    // either.
    EXPECT_FALSE(added.durationSeconds);
    EXPECT_FALSE(added.scheduledDay);
    EXPECT_EQ(composer.field()->text(), QString());
    EXPECT_EQ(composer.detailField()->text(), QString());
    EXPECT_FALSE(composer.detailField()->isVisible());
    EXPECT_TRUE(editor(composer.field())->hasFocus()) << "the focus stays in the title";

    // The list replaces the caption and counts the open task.
    shown.settle();
    EXPECT_FALSE(flyout.caption()->isVisible());
    EXPECT_TRUE(flyout.rows()->isVisible());
    EXPECT_EQ(flyout.header()->trailing(), QStringLiteral("1 to go"));
}

TEST(TaskListFlyout, ADescriptionTypedThenTheTitleErasedIsKeptForTheNextTask)
{
    ShownFlyout shown({});
    FlyoutComposer& composer = *shown.flyout->composer();
    QTest::keyClicks(editor(composer.field()), QStringLiteral("A"));
    QTest::keyClicks(editor(composer.detailField()), QStringLiteral("kept"));
    // Erasing the title hides the description field but must not empty it: "kept" stays behind the
    // hidden field and goes with the next title.
    QTest::keyClick(editor(composer.field()), Qt::Key_Backspace);
    EXPECT_FALSE(composer.detailField()->isVisible());
    QTest::keyClicks(editor(composer.field()), QStringLiteral("B"));
    // This goes through the button, where the test before used Return; both have to pass the
    // description on.
    click(composer.button());
    ASSERT_EQ(shown.store().state().tasks.size(), 1u);
    EXPECT_EQ(shown.store().state().tasks.front().detail, QStringLiteral("kept"));
}

TEST(TaskListFlyout, CompletingCountsAndClearingRemovesTheDoneTasks)
{
    ShownFlyout shown({makeTask(QStringLiteral("One"), 1500), makeTask(QStringLiteral("Two"), std::nullopt),
                       makeTask(QStringLiteral("Three"), std::nullopt)});
    TaskListFlyout& flyout = *shown.flyout;
    EXPECT_EQ(flyout.header()->trailing(), QStringLiteral("3 to go"));
    EXPECT_FALSE(flyout.clearLink()->isVisible());

    // The row is looked up by the task's id, and the toggle writes the status to the store, from
    // which the header and the clear link are worked out.
    click(flyout.rows()->row(shown.tasks.id(1))->doneToggle());
    EXPECT_EQ(shown.tasks.at(1).status, TaskStatus::done);
    EXPECT_EQ(flyout.header()->trailing(), QStringLiteral("2 to go"));
    EXPECT_TRUE(flyout.clearLink()->isVisible());
    EXPECT_EQ(flyout.clearLink()->title(), QStringLiteral("Clear 1 done"));

    // Toggling a done task undoes it.
    click(flyout.rows()->row(shown.tasks.id(1))->doneToggle());
    // The undo also matters to the loop below, which toggles all three tasks and needs each of
    // them open beforehand.
    EXPECT_EQ(shown.tasks.at(1).status, TaskStatus::todo);

    for (std::size_t position = 0; position < 3; ++position)
        click(flyout.rows()->row(shown.tasks.id(position))->doneToggle());
    // When no task is open the count gives way to words, so "0 to go" does not appear.
    EXPECT_EQ(flyout.header()->trailing(), QStringLiteral("All done"));
    EXPECT_EQ(flyout.clearLink()->title(), QStringLiteral("Clear 3 done"));
    click(flyout.clearLink());
    // Clearing the last tasks brings the flyout back to its empty state, with the caption in place
    // of the rows.
    EXPECT_TRUE(shown.store().state().tasks.empty());
    EXPECT_TRUE(flyout.caption()->isVisible());
}

TEST(TaskListFlyout, ADayNarrowsTheListAndItsActionsReachTheRightTasks)
{
    const QString day = QStringLiteral("2026-03-05");
    // The day's tasks stand at store positions 1, 3 and 4 but are listed as 0, 1 and 2, so an
    // action that mixed up the two countings would reach the wrong task.
    ShownFlyout shown(
        {makeTask(QStringLiteral("Other day"), std::nullopt, TaskStatus::done, QStringLiteral("2026-03-04")),
         makeTask(QStringLiteral("First"), std::nullopt, TaskStatus::todo, day),
         makeTask(QStringLiteral("No day"), std::nullopt),
         makeTask(QStringLiteral("Second"), std::nullopt, TaskStatus::done, day),
         makeTask(QStringLiteral("Third"), std::nullopt, TaskStatus::todo, day)});
    TaskListFlyout& flyout = *shown.flyout;
    shown.store().setTaskFilterDay(day);

    EXPECT_EQ(shownTitles(flyout), (std::vector<QString>{"First", "Second", "Third"}));
    EXPECT_EQ(flyout.header()->title(), shortDayLabel(day));
    // Only the day's open tasks count, First and Third; "No day" is open too but is not listed.
    EXPECT_EQ(flyout.header()->trailing(), QStringLiteral("2 to go"));
    EXPECT_TRUE(flyout.allLink()->isVisible());
    EXPECT_EQ(flyout.composer()->field()->prompt(), QStringLiteral("Add a task for ") + shortDayLabel(day));

    // Deleting the second task listed deletes that task, not the store's second.
    runMenuEntry(flyout.rows()->row(shown.tasks.id(3)), QStringLiteral("Delete"));
    // Second is at list position 1 and store position 3. Had the list position been used on the
    // store, First would have gone instead.
    EXPECT_EQ(shown.tasks.titles(), (std::vector<QString>{"Other day", "First", "No day", "Third"}));

    // A task added under the day is planned on it and listed last.
    shown.store().setTaskStatus(shown.tasks.id(3), TaskStatus::done);
    // After the deletion Third is at store position 3 and has just been marked done, so the day
    // has one done task to clear later on.
    QTest::keyClicks(editor(flyout.composer()->field()), QStringLiteral("Fourth"));
    QTest::keyClick(editor(flyout.composer()->field()), Qt::Key_Return);
    EXPECT_EQ(shown.tasks.at(4).scheduledDay, day);
    EXPECT_EQ(shownTitles(flyout), (std::vector<QString>{"First", "Third", "Fourth"}));

    // Clearing under the day removes that day's done tasks only.
    EXPECT_EQ(flyout.clearLink()->title(), QStringLiteral("Clear 1 done"));
    // The store holds two done tasks, "Other day" and "Third". The link counts and clears the one
    // that belongs to the day shown.
    click(flyout.clearLink());
    EXPECT_EQ(shown.tasks.titles(), (std::vector<QString>{"Other day", "First", "No day", "Fourth"}));

    click(flyout.allLink());
    // The link removes the filter itself, and the header title and the composer's prompt return to
    // their general wording with it.
    EXPECT_FALSE(shown.store().taskFilterDay());
    EXPECT_EQ(flyout.header()->title(), QStringLiteral("Tasks"));
    EXPECT_EQ(flyout.composer()->field()->prompt(), QStringLiteral("Add a task"));
}

TEST(TaskListFlyout, ADayWithoutTasksSaysSo)
{
    ShownFlyout shown({makeTask(QStringLiteral("Elsewhere"), std::nullopt)});
    shown.store().setTaskFilterDay(QStringLiteral("2026-03-09"));
    EXPECT_EQ(shown.flyout->caption()->text(),
              QStringLiteral("Nothing planned for this day. Add a task and it lands here."));
    EXPECT_TRUE(shown.flyout->caption()->isVisible());
    // The store has an open task, but the header counts what the day lists, which is nothing.
    EXPECT_EQ(shown.flyout->header()->trailing(), QString());
    shown.store().setTaskLayout(TaskLayout::board);
    EXPECT_TRUE(shown.flyout->caption()->isVisible()) << "the board shows the caption too";
    // An empty day hides the board as it hides the rows, so the caption stands alone in either
    // layout.
    EXPECT_FALSE(shown.flyout->board()->isVisible());
}

TEST(TaskListFlyout, RowActionsReachTheStore)
{
    ShownFlyout shown({makeTask(QStringLiteral("Timed"), 1500), makeTask(QStringLiteral("Plain"), std::nullopt)});
    TaskRows& rows = *shown.flyout->rows();
    // The row is kept in a pointer through the store changes below, which works because a change
    // updates the row in place instead of making a new one.
    TaskFlyoutRow* plain = rows.row(shown.tasks.id(1));

    runMenuEntry(plain, QStringLiteral("Add a timer"));
    // A timer added from the menu starts at 1500 seconds, which is 25 minutes.
    EXPECT_EQ(shown.tasks.at(1).durationSeconds, 1500);
    runMenuEntry(plain, QStringLiteral("Remove timer"));
    EXPECT_FALSE(shown.tasks.at(1).durationSeconds);
    runMenuEntry(plain, QStringLiteral("Focus this task"));
    EXPECT_EQ(shown.tasks.at(1).status, TaskStatus::doing);
    // Focusing the task changes its status and makes its row the current one, without starting a
    // timer.
    EXPECT_TRUE(plain->inputs().isCurrent);

    // The steppers, shown under the pointer, move the length five minutes at a time.
    TaskFlyoutRow* timed = rows.row(shown.tasks.id(0));
    // The pointer has to be over the row for its steppers to show, and settling lets them finish
    // appearing before they are clicked.
    test::sendEnter(timed, QPointF(5, 5));
    shown.settle();
    ASSERT_TRUE(timed->controls()->longerButton()->isVisible());
    click(timed->controls()->longerButton());
    // One step is five minutes: 1500 + 300 = 1800 seconds, which the running timer then shows as
    // 30:00.
    EXPECT_EQ(shown.tasks.at(0).durationSeconds, 1800);
    click(timed->controls()->startButton());
    EXPECT_EQ(shown.state().focusTaskID, shown.tasks.id(0));
    EXPECT_EQ(shown.state().focusTimer.phase.kind, FocusTimer::Phase::Kind::running);
    EXPECT_EQ(timed->controls()->lengthLabel(), QStringLiteral("30:00"));
    // The timer button is looked for once the task runs, and its label names what a click will do:
    // Pause while the timer counts.
    ASSERT_TRUE(timed->controls()->timerButton()->isVisible());
    EXPECT_EQ(timed->controls()->timerButton()->label(), QStringLiteral("Pause"));
    click(timed->controls()->timerButton());
    EXPECT_EQ(shown.state().focusTimer.phase.kind, FocusTimer::Phase::Kind::paused);
}

TEST(TaskListFlyout, ARowKeepsItsWidgetsAndATypedDescriptionAcrossTicks)
{
    ShownFlyout shown(
        {makeTask(QStringLiteral("Counting"), 1500), makeTask(QStringLiteral("Described"), std::nullopt)});
    AppStore& store = shown.store();
    // A running countdown changes its row at every tick, which is what could disturb the line
    // typed in the other row.
    store.startTask(shown.tasks.id(0));
    TaskRows& rows = *shown.flyout->rows();
    TaskFlyoutRow* counting = rows.row(shown.tasks.id(0));
    TaskFlyoutRow* described = rows.row(shown.tasks.id(1));
    EXPECT_EQ(counting->controls()->lengthLabel(), QStringLiteral("25:00"));

    // "Add description" opens an empty line that takes the focus.
    runMenuEntry(described, QStringLiteral("Add description"));
    EXPECT_EQ(shown.flyout->describing(), shown.tasks.id(1));
    ASSERT_NE(described->descriptionLine(), nullptr);
    // The focus may arrive a little after the line is made, so it is waited for rather than
    // checked at once.
    QTRY_VERIFY(described->descriptionLine()->hasFocus());
    // The target height changes at once to that of a row with a description, and the real height
    // springs towards it.
    EXPECT_EQ(described->targetHeight(), 58);
    QTRY_COMPARE(described->height(), 58);
    QTest::keyClicks(described->descriptionLine(), QStringLiteral("abcdef"));
    // The cursor is put in the middle on purpose: setting the text again, even to the same words,
    // would move it to the end and be noticed below.
    described->descriptionLine()->setCursorPosition(3);
    // The description is stored as it is typed, without waiting for Return or for the focus to
    // leave.
    EXPECT_EQ(shown.tasks.at(1).detail, QStringLiteral("abcdef"));

    FlyoutDetailLine* line = described->descriptionLine();
    for (int second = 0; second < 3; ++second) {
        shown.tasks.clock.advance(1);
        store.tick();
    }
    // The pointers are compared, not just the contents, because a rebuilt row would lose the focus
    // and the cursor even with the same text.
    EXPECT_EQ(rows.row(shown.tasks.id(0)), counting);
    EXPECT_EQ(rows.row(shown.tasks.id(1)), described);
    EXPECT_EQ(described->descriptionLine(), line);
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(line->text(), QStringLiteral("abcdef"));
    EXPECT_EQ(line->cursorPosition(), 3);
    // Three ticks of one second take 25:00 down to 24:57.
    EXPECT_EQ(counting->controls()->lengthLabel(), QStringLiteral("24:57"));
    EXPECT_EQ(counting->controls()->lengthLabelText().text(), QStringLiteral("24:57"));
    EXPECT_TRUE(counting->controls()->lengthLabelText().isMoving()) << "the countdown rolls to each second";
}

TEST(TaskListFlyout, ALongListMakesRowsForTheViewAndKeepsATypedRowWhileItScrollsAndTicks)
{
    std::vector<FocusTask> many;
    for (int each = 0; each < 300; ++each)
        many.push_back(makeTask(QStringLiteral("Task %1").arg(each), std::nullopt));
    ShownFlyout shown(many);
    TaskRows& rows = *shown.flyout->rows();
    // Rows are made for what the view can show, so the number of widgets stays small however many
    // tasks there are.
    EXPECT_LT(rows.column()->rows().size(), 20u) << "rows only for the view";
    // A task whose row has not been made gives null, so a row far down the list has to be scrolled
    // to before it is used.
    EXPECT_EQ(rows.row(shown.tasks.id(299)), nullptr);

    TaskFlyoutRow* described = rows.row(shown.tasks.id(1));
    ASSERT_NE(described, nullptr);
    runMenuEntry(described, QStringLiteral("Add description"));
    ASSERT_NE(described->descriptionLine(), nullptr);
    QTRY_VERIFY(described->descriptionLine()->hasFocus());
    QTest::keyClicks(described->descriptionLine(), QStringLiteral("abcdef"));
    described->descriptionLine()->setCursorPosition(2);
    FlyoutDetailLine* line = described->descriptionLine();

    QScrollBar* bar = rows.scrollList()->scrollArea()->verticalScrollBar();
    // Scrolling to the end takes the row being typed in out of view. It has to be kept alive
    // there, or the focus and the cursor position would be lost.
    bar->setValue(bar->maximum());
    // The rows for the new position are ready once the pending events have run.
    QCoreApplication::processEvents();
    ASSERT_NE(rows.row(shown.tasks.id(299)), nullptr) << "the last task in view";
    EXPECT_EQ(rows.row(shown.tasks.id(299))->inputs().task.title, QStringLiteral("Task 299"));
    for (int second = 0; second < 2; ++second) {
        shown.tasks.clock.advance(1);
        shown.store().tick();
    }
    bar->setValue(0);
    QCoreApplication::processEvents();
    // Back at the top, the same row and line are found, not copies made anew for the task.
    EXPECT_EQ(rows.row(shown.tasks.id(1)), described);
    EXPECT_EQ(described->descriptionLine(), line);
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(line->text(), QStringLiteral("abcdef"));
    EXPECT_EQ(line->cursorPosition(), 2);
    // Keeping the typed row does not stop the others from being let go: the count is as small as
    // before the scrolling.
    EXPECT_LT(rows.column()->rows().size(), 20u);
}

TEST(TaskListFlyout, ALengthBeingTypedKeepsItsDigitsAcrossTicks)
{
    ShownFlyout shown({makeTask(QStringLiteral("Counting"), 1500)});
    shown.store().startTask(shown.tasks.id(0));
    TaskFlyoutRow* row = shown.flyout->rows()->row(shown.tasks.id(0));
    // The length label is clicked to open its field, and the pointer is brought over the row first
    // so that its controls are out.
    test::sendEnter(row, QPointF(5, 5));
    shown.settle();
    click(row->controls()->lengthLabelButton());
    ASSERT_NE(row->controls()->lengthField(), nullptr);
    DurationField* field = row->controls()->lengthField()->field();
    QTRY_VERIFY(field->hasFocus());
    // The digits fill in from the right, so "12" reads as 00:12, twelve seconds and not twelve
    // minutes.
    QTest::keyClicks(field, QStringLiteral("12"));
    for (int second = 0; second < 2; ++second) {
        // The timer is running, so each tick would give the label a new time; the field has to
        // hold on to what was typed instead.
        shown.tasks.clock.advance(1);
        shown.store().tick();
    }
    ASSERT_NE(row->controls()->lengthField(), nullptr);
    EXPECT_EQ(row->controls()->lengthField()->field(), field);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("00:12"));
    // Return stores the length and closes the field. The shortest length is thirty seconds, so the
    // twelve typed become 30.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(shown.tasks.at(0).durationSeconds, 30) << "twelve seconds are brought up to thirty";
    EXPECT_FALSE(row->controls()->isEditingLength());
}

TEST(TaskListFlyout, AnEmptiedDescriptionStaysWhileTypedInAndClosesWhenLeft)
{
    // The task is made here so that its id is known: the row is found by it below.
    FocusTask task = makeTask(QStringLiteral("Described"), std::nullopt);
    task.detail = QStringLiteral("old");
    ShownFlyout shown({task, makeTask(QStringLiteral("Other"), std::nullopt)});
    TaskFlyoutRow* row = shown.flyout->rows()->row(task.id);
    ASSERT_NE(row->descriptionLine(), nullptr);
    // The focus is what keeps an empty line open, so it has to be in the line before the text is
    // erased.
    row->descriptionLine()->setFocus();
    ASSERT_TRUE(row->descriptionLine()->hasFocus());
    row->descriptionLine()->selectAll();
    QTest::keyClick(row->descriptionLine(), Qt::Key_Backspace);
    // The empty text has already reached the store, so the line stays because it is being typed
    // in, not because there is still a description to show.
    EXPECT_EQ(shown.tasks.at(0).detail, QString());
    ASSERT_NE(row->descriptionLine(), nullptr) << "the line being typed in stays";
    EXPECT_TRUE(row->descriptionLine()->hasFocus());
    QTest::keyClicks(row->descriptionLine(), QStringLiteral("new"));
    EXPECT_EQ(shown.tasks.at(0).detail, QStringLiteral("new"));

    row->descriptionLine()->selectAll();
    QTest::keyClick(row->descriptionLine(), Qt::Key_Backspace);
    // Return leaves the line, and since it is empty it closes and the task is no longer the one
    // being described.
    QTest::keyClick(row->descriptionLine(), Qt::Key_Return);
    EXPECT_EQ(row->descriptionLine(), nullptr) << "left empty, it closes";
    EXPECT_FALSE(shown.flyout->describing());

    // The row shrinks back to one line; the list waits for it rather than cut it off.
    EXPECT_EQ(row->targetHeight(), 40);
    EXPECT_TRUE(row->isResizing());
    FlyoutScrollList* list = shown.flyout->rows()->scrollList();
    // The list still has room for the old height, 58 + 6 + 40 = 104. Once the row has shrunk it is
    // 40 + 6 + 40 = 86; taking that height straight away would cut the rows off.
    EXPECT_EQ(list->listHeight(), 58 + 6 + 40);
    QTRY_COMPARE(row->height(), 40);
    QTRY_COMPARE(shown.flyout->rows()->scrollList()->listHeight(), 40 + 6 + 40);
}

TEST(TaskListFlyout, APlannedDaySpringsInChangesAndFadesOut)
{
    ShownFlyout shown({makeTask(QStringLiteral("Plan me"), std::nullopt)});
    AppStore& store = shown.store();
    const QUuid id = shown.tasks.id(0);
    // The chip exists from the start and is merely hidden while the task has no day, so the
    // pointer stays good through the whole test.
    TaskDayChip* chip = shown.flyout->rows()->row(id)->dayChip();
    EXPECT_FALSE(chip->isVisible());

    // The fixture's clock stands at 1 March 2026, so this day reads as today and the next as
    // tomorrow.
    store.scheduleTask(id, QStringLiteral("2026-03-01"));
    EXPECT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->text(), QStringLiteral("Today"));
    EXPECT_TRUE(chip->isMoving()) << "it fades in";
    // The fade has to end first, otherwise the movement seen after the next change could still be
    // this one.
    QTRY_VERIFY(!chip->isMoving());

    // Another day: the capsule springs to the new text's width.
    store.scheduleTask(id, QStringLiteral("2026-03-02"));
    EXPECT_EQ(chip->text(), QStringLiteral("Tomorrow"));
    EXPECT_TRUE(chip->isMoving());
    // The width wanted is worked out from the chip's own font and new text, rounded up to whole
    // points, and not written down as a number that would depend on the fonts installed.
    const int width = static_cast<int>(std::ceil(TaskDayChip::chipSize(FlyoutSize::regular, ViewEnvironment::of(chip).dockFont, chip->text()).width()));
    QTRY_COMPARE(chip->width(), width);

    // A new today only changes the words.
    shown.tasks.clock.advance(24 * 60 * 60);
    store.tick();
    EXPECT_EQ(chip->text(), QStringLiteral("Today"));
    EXPECT_FALSE(chip->isMoving());

    // Without a day it fades out where it stood, then goes.
    ASSERT_TRUE(chip->isVisible());
    store.scheduleTask(id, std::nullopt);
    // isPresent() turns false at once, while the widget stays visible until the fade is over and
    // hides only then.
    EXPECT_FALSE(chip->isPresent());
    EXPECT_TRUE(chip->isVisible());
    QTRY_VERIFY(chip->isHidden());
}

TEST(TaskListFlyout, PlanningADayOpensTheCalendarAndEndsWithIt)
{
    ShownFlyout shown(
        {makeTask(QStringLiteral("Plan me"), std::nullopt), makeTask(QStringLiteral("Other"), std::nullopt)});
    AppStore& store = shown.store();
    TaskListFlyout& flyout = *shown.flyout;
    store.setTaskFilterDay(std::nullopt);
    // One menu action has two effects, starting the picking and opening the calendar where the day
    // is tapped.
    runMenuEntry(flyout.rows()->row(shown.tasks.id(0)), QStringLiteral("Pick a day…"));
    EXPECT_EQ(store.schedulingTaskID(), shown.tasks.id(0));
    EXPECT_TRUE(store.state().appearance.taskCalendarOpen);
    ASSERT_NE(flyout.calendarPane(), nullptr);
    // The list's 380 and the calendar's 279 make 659 at the regular size.
    EXPECT_EQ(flyout.card()->bodyWidth(), 659);
    EXPECT_TRUE(flyout.rows()->row(shown.tasks.id(0))->inputs().isScheduling);

    // Asked again for the same task, picking stops and the calendar stays.
    flyout.toggleScheduling(shown.tasks.at(0));
    EXPECT_FALSE(store.schedulingTaskID());
    EXPECT_TRUE(store.state().appearance.taskCalendarOpen);

    // Closing the calendar ends the picking but keeps the day.
    flyout.toggleScheduling(shown.tasks.at(0));
    store.setTaskFilterDay(QStringLiteral("2026-03-02"));
    // A task cannot be planned without the calendar to tap, so closing it drops the scheduling id,
    // but the day that narrows the list is a separate setting and stays.
    click(flyout.calendarButton());
    EXPECT_FALSE(store.state().appearance.taskCalendarOpen);
    EXPECT_FALSE(store.schedulingTaskID());
    EXPECT_EQ(store.taskFilterDay(), QStringLiteral("2026-03-02"));
    // The pane is gone, not hidden: a test or caller has to ask for it again after the calendar is
    // reopened.
    EXPECT_EQ(flyout.calendarPane(), nullptr);
    EXPECT_EQ(flyout.card()->bodyWidth(), 380);
}

TEST(TaskListFlyout, DeletingTheTaskBeingPlannedEndsThePlanning)
{
    ShownFlyout shown(
        {makeTask(QStringLiteral("Plan me"), std::nullopt), makeTask(QStringLiteral("Other"), std::nullopt)});
    AppStore& store = shown.store();
    TaskListFlyout& flyout = *shown.flyout;
    flyout.toggleScheduling(shown.tasks.at(0));
    ASSERT_NE(flyout.calendarPane(), nullptr);
    runMenuEntry(flyout.rows()->row(shown.tasks.id(0)), QStringLiteral("Delete"));
    // A leftover id would make the next tap try to plan a task that no longer exists, and the list
    // would not be narrowed.
    EXPECT_FALSE(store.schedulingTaskID());

    // The next tap on a day narrows the list.
    flyout.calendarPane()->pickDay(QStringLiteral("2026-03-03"));
    EXPECT_EQ(store.taskFilterDay(), QStringLiteral("2026-03-03"));
}

TEST(TaskListFlyout, TheLayoutSwitchShowsTheBoard)
{
    ShownFlyout shown({makeTask(QStringLiteral("One"), std::nullopt)});
    TaskListFlyout& flyout = *shown.flyout;
    // The label names the layout a click leads to, not the one on show, and so it changes over
    // with the click.
    EXPECT_EQ(flyout.layoutButton()->label(), QStringLiteral("Show as a board"));
    click(flyout.layoutButton());
    EXPECT_EQ(shown.store().state().appearance.taskLayout, TaskLayout::board);
    EXPECT_TRUE(flyout.board()->isVisible());
    EXPECT_FALSE(flyout.rows()->isVisible());
    EXPECT_EQ(flyout.layoutButton()->label(), QStringLiteral("Show as a list"));
    EXPECT_TRUE(flyout.layoutButton()->isProminent());
    EXPECT_EQ(flyout.card()->bodyWidth(), 634);
}

TEST(TaskListFlyout, InItsPanelItTakesTheStoresSizeAndWidensWithTheCalendar)
{
    TaskStore tasks({makeTask(QStringLiteral("One"), std::nullopt)});
    // The size is set before the flyout is made, so the panel opens compact from the start.
    tasks.edit([](AppState& state) { state.appearance.flyoutSize = FlyoutSize::compact; });
    // The controller calls this function to make its content. The connection lets the flyout ask
    // for a new layout, which the panel needs in order to widen when the calendar opens.
    FlyoutController controller(*tasks.store, [&tasks](FlyoutController& owner) {
        auto* content = new TaskListFlyout(*tasks.store);
        QObject::connect(content, &TaskListFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return content;
    });
    controller.show();
    ASSERT_NE(controller.panel(), nullptr);
    auto* flyout = controller.panel()->findChild<TaskListFlyout*>();
    ASSERT_NE(flyout, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(flyout->card()->bodyWidth(), 323);
    EXPECT_EQ(flyout->rows()->row(tasks.id(0))->height(), 34) << "a compact row";
    // The width is measured with the calendar closed, because the panel may be wider than the
    // card; only the difference is compared below.
    const int closed = controller.panel()->width();

    tasks.store->setTaskCalendarOpen(true);
    // The compact calendar adds 238 to the panel, of which the pane itself takes 203.
    QTRY_COMPARE(controller.panel()->width(), closed + 238);
    ASSERT_NE(flyout->calendarPane(), nullptr);
    EXPECT_EQ(flyout->calendarPane()->width(), 203);
    controller.dismiss(QStringLiteral("programmatic"));
}

namespace {

// How much the lightness varies over `area` of `picture` (its standard deviation): a row's
// title shows as a spread, a plain bubble as none.
double lightnessSpread(const QImage& picture, const QRect& area)
{
    double sum = 0;
    double squares = 0;
    // QRect's bottom() and right() are the last pixels inside, so both loops include them, and the
    // number of pixels read equals width times height.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double lightness = picture.pixelColor(x, y).lightnessF() * 255;
            sum += lightness;
            squares += lightness * lightness;
        }
    }
    // The area must not be empty, since this count is the divisor.
    const double count = double(area.width()) * area.height();
    const double mean = sum / count;
    // The variance is the mean of the squares less the square of the mean. With half the pixels at
    // 0 and half at 100 that is 5000 - 2500, a spread of 50. Rounding can leave a plain area just
    // below zero, which the square root could not take.
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

} // namespace

// Each time the focus flyout opens, its task rows rise in one after another within its entrance:
// the frames show them while the bubble still grows, and the frame the entrance ends on is the
// live flyout that takes over from it.
TEST(TaskListFlyout, ItsRowsRiseInWithinTheFlyoutsEntrance)
{
    // With the clock standing still, time moves only through advance(), so the frames do not
    // depend on how fast the machine draws.
    AnimationClock::setStandingStill(true);
    TaskStore tasks({makeTask(QStringLiteral("Write the report"), std::nullopt),
                     makeTask(QStringLiteral("Call the bank"), std::nullopt),
                     makeTask(QStringLiteral("Water the plants"), std::nullopt),
                     makeTask(QStringLiteral("Book the train"), std::nullopt)});
    FlyoutController controller(*tasks.store, [&tasks](FlyoutController&) { return new TaskListFlyout(*tasks.store); });
    controller.show();
    FlyoutPanel* panel = controller.panel();
    ASSERT_NE(panel, nullptr);
    FlyoutEntrance& entrance = panel->findChild<FlyoutChromeHost*>()->entrance();
    // The entrance starts some time after show(), so the test waits until it moves before it looks
    // for the rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrance.moving(); }));
    auto* flyout = panel->findChild<TaskListFlyout*>();
    ASSERT_NE(flyout, nullptr);
    QWidget* first = flyout->rows()->row(tasks.id(0));
    ASSERT_NE(first, nullptr);
    // The left part of the first row, where its title stands however far the bubble has grown.
    const QRect title = QRect(first->mapTo(panel, QPoint(0, 0)), QSize(first->width() / 2, first->height()))
                            .adjusted(24, 4, 0, -4);

    double whileGrowing = 0;
    QImage lastFrame;
    // Each frame is taken before the clock moves 16 on, so when the loop ends lastFrame is the
    // last one the entrance still covered. The limit of 1000 steps keeps an entrance that never
    // ends from hanging the test.
    for (int step = 0; step < 1000 && entrance.covering(); ++step) {
        lastFrame = panel->grab().toImage();
        // Frames near the end are left out: rows that came in only at 0.95 or later would
        // otherwise pass as rising with the bubble.
        if (entrance.moving() && entrance.progress() < 0.95)
            whileGrowing = std::max(whileGrowing, lightnessSpread(lastFrame, title));
        AnimationClock::advance(16);
    }
    ASSERT_FALSE(entrance.covering()) << "the entrance hands over";
    const QImage live = panel->grab().toImage();
    // The clock is released before the assertions that follow, since a failed one leaves the test
    // there and then.
    AnimationClock::setStandingStill(false);
    const double atRest = lightnessSpread(live, title);
    // Half of a spread near zero would be met by an empty bubble as well, so the live title must
    // first show clearly.
    ASSERT_GT(atRest, 10) << "the live row shows its title";
    EXPECT_GE(whileGrowing, atRest / 2) << "the rows show only after the entrance";

    const int different = test::differingPixels(live, lastFrame, 8);
    // A negative result stands for pictures of different sizes, which have to be ruled out before
    // the count means anything.
    ASSERT_GE(different, 0) << "the last frame and the live flyout differ in size";
    // Fewer than one pixel in a thousand may differ, so a 400 by 300 panel could have at most 119.
    EXPECT_LT(different, live.width() * live.height() / 1000) << "the hand-over to the live flyout pops";
    controller.dismiss(QStringLiteral("programmatic"));
}

// The hovered Start button of a task row grows past its 24-point box; the row gives it room, so
// the grown disc is drawn whole: the pixels just past the box on every side take the disc's own
// colour, as the pixels just inside do.
TEST(TaskListFlyout, TheHoveredStartButtonIsDrawnWhole)
{
    AnimationClock::install();
    ShownFlyout shown({makeTask(QStringLiteral("Timed"), 1500)});
    TaskFlyoutRow* row = shown.flyout->rows()->row(shown.tasks.id(0));
    // The Start button comes out when the pointer is over its row, so the row is entered first and
    // the button after it.
    test::sendEnter(row, QPointF(5, 5));
    shown.settle();
    FlyoutIconButton* start = row->controls()->startButton();
    ASSERT_TRUE(start->isVisible());
    ASSERT_TRUE(test::animationsAtRest());

    test::sendEnter(start, start->drawnBox().center());
    ASSERT_TRUE(start->hoverShown());
    // The picture must show the disc at its full size, so the growth has to be over before it is
    // taken.
    ASSERT_TRUE(test::animationsAtRest());
    // The whole window is grabbed, because the pixels of interest lie outside the button's box and
    // a neighbour or the row could cut them off.
    const QImage shot = shown.window.grab().toImage();
    const QRect box(start->mapTo(&shown.window, start->drawnBox().topLeft().toPoint()), QSize(24, 24));
    // The box above is built with a fixed 24 by 24, and this makes sure the button still draws one
    // of that size.
    ASSERT_EQ(start->drawnBox().size(), QSizeF(24, 24));
    const QPoint c = box.center();
    // Each colour channel may differ by up to 24, which leaves room for slight shading but not for
    // the step from the disc to the row behind it.
    const auto same = [&](QPoint outside, QPoint inside) {
        const QColor a = shot.pixelColor(outside);
        const QColor b = shot.pixelColor(inside);
        return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
               std::abs(a.blue() - b.blue()) <= 24;
    };
    // Each pair lies on a line through the centre, one pixel past the box and one pixel in from
    // its edge row. If the disc were clipped at the box, the outer pixel would show the
    // background.
    EXPECT_TRUE(same({c.x(), box.top() - 1}, {c.x(), box.top() + 1})) << "top";
    EXPECT_TRUE(same({c.x(), box.bottom() + 1}, {c.x(), box.bottom() - 1})) << "bottom";
    EXPECT_TRUE(same({box.left() - 1, c.y()}, {box.left() + 1, c.y()})) << "left";
    EXPECT_TRUE(same({box.right() + 1, c.y()}, {box.right() - 1, c.y()})) << "right";
}
