// The task board: its columns, the status changes by click, button and menu, and the drag of
// a card between and within columns, driven with the mouse.

#include "features/focus/TaskViewFixtures.h"

#include "flyout/RollingText.h"
#include "features/focus/TaskBoard.h"
#include "features/focus/TaskBoardCard.h"
#include "features/focus/TaskFlyoutMetrics.h"
#include "support/AnimationRest.h"

using namespace pellorin;
using namespace pellorin::test;

namespace {

// The board of a flyout in the board layout.
struct ShownBoard : ShownFlyout {
    explicit ShownBoard(std::vector<FocusTask> list) : ShownFlyout(std::move(list))
    {
        AnimationClock::install();
        store().setTaskLayout(TaskLayout::board);
        settle();
        board = flyout->board();
        canvas = board->canvas();
        // The entrance has come to rest.
        waitForRest();
    }

    // Waits until every card stands where it is going, so that a click lands on the card
    // drawn there.
    void waitForRest() const
    {
        EXPECT_TRUE(animationsAtRest()) << "the board's animations did not end";
        EXPECT_TRUE(QTest::qWaitFor([this] { return atRest(); }, 10000)) << "the cards did not come to rest";
    }
    bool atRest() const
    {
        for (const FocusTask& task : board->tasks()) {
            if (board->cardRect(task.id) != board->cardTargetRect(task.id))
                return false;
        }
        return !board->flying();
    }

    QPointF centre(std::size_t position) const { return board->cardTargetRect(tasks.id(position)).center(); }
    // A point in `column` at `row`'s card.
    static QPointF slot(int column, int row)
    {
        const BoardMetrics metrics(FlyoutSize::regular);
        return {(metrics.columnWidth + metrics.spacing) * column + metrics.columnWidth / 2,
                metrics.inset + metrics.pitch() * row + 10};
    }
    void clickAt(QPointF point)
    {
        mouse(canvas, QEvent::MouseButtonPress, point);
        mouse(canvas, QEvent::MouseButtonRelease, point);
    }
    // Presses at `from`, carries the card past the drag distance and on to `to`.
    void dragTo(QPointF from, QPointF to)
    {
        mouse(canvas, QEvent::MouseButtonPress, from);
        mouse(canvas, QEvent::MouseMove, from + QPointF(QApplication::startDragDistance() + 2, 0));
        mouse(canvas, QEvent::MouseMove, to);
    }
    std::vector<QString> column(int index) const
    {
        std::vector<QString> titles;
        const BoardColumns columns = board->previewColumns();
        for (const FocusTask& task : columns[static_cast<std::size_t>(index)])
            titles.push_back(task.title);
        return titles;
    }

    TaskBoard* board = nullptr;
    QWidget* canvas = nullptr;
};

} // namespace

TEST(TaskBoard, DropRowsRoundHalvesAwayAndStayInTheColumn)
{
    const std::pair<double, std::int64_t> regular[] = {{8, 0}, {40, 0}, {41, 1}, {300, 3}, {-20, 0}, {74, 1}};
    for (const auto& [y, row] : regular)
        EXPECT_EQ(boardDropRow(FlyoutSize::regular, y, 3), row) << y;
    EXPECT_EQ(boardDropRow(FlyoutSize::compact, 7 + 56 * 2, 5), 2);
    EXPECT_EQ(boardDropRow(FlyoutSize::wide, 9 + 76 * 1.5, 5), 2);
    EXPECT_EQ(boardDropRow(FlyoutSize::regular, 500, 0), 0) << "an empty column takes row 0";
}

TEST(TaskBoard, CardsStandInTheirColumnsInListOrder)
{
    ShownBoard shown(
        {makeTask(QStringLiteral("A"), 1500), makeTask(QStringLiteral("B"), std::nullopt, TaskStatus::doing),
         makeTask(QStringLiteral("C"), std::nullopt), makeTask(QStringLiteral("D"), 60, TaskStatus::done)});
    EXPECT_EQ(shown.column(0), (std::vector<QString>{"A", "C"}));
    EXPECT_EQ(shown.column(1), (std::vector<QString>{"B"}));
    EXPECT_EQ(shown.column(2), (std::vector<QString>{"D"}));
    // Regular size: columns 190 wide 12 apart, cards 174 × 60 from 8 in, 66 apart.
    EXPECT_EQ(shown.board->cardTargetRect(shown.tasks.id(1)), QRectF(210, 8, 174, 60));
    EXPECT_EQ(shown.board->cardTargetRect(shown.tasks.id(2)), QRectF(8, 74, 174, 60));
    EXPECT_EQ(shown.canvas->size(), QSize(594, 274)) << "four rows at least";
    EXPECT_EQ(shown.board->width(), 594);
}

TEST(TaskBoard, AMoveRollsTheCountsAndGrowsTheCardArea)
{
    std::vector<FocusTask> list{makeTask(QStringLiteral("A"), std::nullopt)};
    for (int index = 0; index < 4; ++index)
        list.push_back(makeTask(QStringLiteral("Doing"), std::nullopt, TaskStatus::doing));
    ShownBoard shown(std::move(list));
    TaskBoard& board = *shown.board;
    EXPECT_EQ(board.columnCount(0).text(), QStringLiteral("1"));
    EXPECT_EQ(board.columnCount(1).text(), QStringLiteral("4"));
    EXPECT_EQ(shown.canvas->height(), 274);

    // A card moved by the board: the counts roll and the area grows to five rows, together
    // with the cards.
    shown.clickAt(shown.centre(0));
    EXPECT_EQ(board.columnCount(0).text(), QStringLiteral("0"));
    EXPECT_EQ(board.columnCount(1).text(), QStringLiteral("5"));
    EXPECT_TRUE(board.columnCount(0).isMoving());
    EXPECT_TRUE(board.columnCount(1).isMoving());
    EXPECT_FALSE(board.columnCount(2).isMoving());
    EXPECT_EQ(board.contentHeightTarget(), 60 * 5 + 6 * 4 + 16);
    EXPECT_EQ(shown.canvas->height(), 274) << "it grows over the move, not at once";
    QTRY_COMPARE(shown.canvas->height(), 60 * 5 + 6 * 4 + 16);

    // A task that arrives from elsewhere is counted at once.
    shown.store().addTask(QStringLiteral("B"), QString(), std::nullopt, std::nullopt);
    EXPECT_EQ(board.columnCount(0).text(), QStringLiteral("1"));
    EXPECT_FALSE(board.columnCount(0).isMoving());
}

TEST(TaskBoard, ClicksAndTheStatusButtonMoveCards)
{
    ShownBoard shown({makeTask(QStringLiteral("Todo"), 1500),
                      makeTask(QStringLiteral("Doing"), 1500, TaskStatus::doing),
                      makeTask(QStringLiteral("Done"), std::nullopt, TaskStatus::done)});
    AppStore& store = shown.store();

    // A click on a Doing card makes it the dock's task; its status stays.
    shown.clickAt(shown.centre(1));
    EXPECT_EQ(store.state().focusTaskID, shown.tasks.id(1));
    EXPECT_EQ(shown.tasks.at(1).status, TaskStatus::doing);
    EXPECT_FALSE(shown.board->flying());

    // A click on a To do card moves it to Doing, lifted for a moment.
    const QUuid todo = shown.tasks.id(0);
    shown.clickAt(shown.centre(0));
    EXPECT_EQ(shown.tasks.at(0).status, TaskStatus::doing);
    EXPECT_EQ(shown.board->flying(), todo);
    // The lift ends on its own timer, while the Doing card it landed above still moves down a
    // row (a ripple step later): the clicks below land on the cards drawn at their targets only
    // once every card has come to rest.
    shown.waitForRest();

    // A click on a Done card does nothing.
    const std::vector<FocusTask> before = store.state().tasks;
    shown.clickAt(shown.centre(2));
    EXPECT_EQ(store.state().tasks, before);

    // The status button: an open card is done, a done card goes back to To do.
    const FlyoutSize size = FlyoutSize::regular;
    shown.clickAt(TaskBoardCard::statusButtonRect(size, shown.board->cardTargetRect(shown.tasks.id(1))).center());
    EXPECT_EQ(shown.tasks.at(1).status, TaskStatus::done);
    shown.waitForRest(); // the cards have come to rest in their new places
    shown.clickAt(TaskBoardCard::statusButtonRect(size, shown.board->cardTargetRect(shown.tasks.id(2))).center());
    EXPECT_EQ(shown.tasks.at(2).status, TaskStatus::todo);
}

TEST(TaskBoard, TheMenuOffersTheOtherColumnsAndDelete)
{
    ShownBoard shown({makeTask(QStringLiteral("A"), std::nullopt), makeTask(QStringLiteral("B"), std::nullopt),
                      makeTask(QStringLiteral("C"), std::nullopt, TaskStatus::done)});
    std::vector<QString> titles;
    for (const TaskMenuEntry& entry : shown.board->menuEntries(shown.tasks.id(0)))
        titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<QString>{"Move to Doing", "Move to Done", "", "Delete"}));
    titles.clear();
    for (const TaskMenuEntry& entry : shown.board->menuEntries(shown.tasks.id(2)))
        titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<QString>{"Move to To do", "Move to Doing", "", "Delete"}));

    findTaskMenuEntry(shown.board->menuEntries(shown.tasks.id(2)), QStringLiteral("Move to Doing"))->action();
    EXPECT_EQ(shown.tasks.at(2).status, TaskStatus::doing);
    // Delete finds the task's place in the store's list when it is chosen.
    const std::vector<TaskMenuEntry> entries = shown.board->menuEntries(shown.tasks.id(1));
    shown.store().deleteTasks({0});
    findTaskMenuEntry(entries, QStringLiteral("Delete"))->action();
    EXPECT_EQ(shown.tasks.titles(), (std::vector<QString>{"C"}));
}

TEST(TaskBoard, DraggingACardToAnotherColumnOpensAGapAndDropsItThere)
{
    ShownBoard shown({makeTask(QStringLiteral("A"), std::nullopt), makeTask(QStringLiteral("B"), std::nullopt),
                      makeTask(QStringLiteral("C"), std::nullopt, TaskStatus::doing)});
    const QUuid a = shown.tasks.id(0);
    shown.dragTo(shown.centre(0), ShownBoard::slot(1, 0));

    EXPECT_EQ(shown.board->draggingID(), a);
    EXPECT_EQ(shown.board->targeted(), TaskStatus::doing);
    EXPECT_EQ(shown.board->dropSlot(), (BoardDropSlot{TaskStatus::doing, 0}));
    EXPECT_EQ(shown.column(0), (std::vector<QString>{"B"}));
    EXPECT_EQ(shown.column(1), (std::vector<QString>{"A", "C"})) << "the gap opens where the card would land";
    EXPECT_EQ(shown.board->cardTargetRect(shown.tasks.id(2)).top(), 74) << "C moves down a row";
    QTRY_COMPARE(shown.board->cardOpacity(a), 0.4);
    EXPECT_EQ(shown.tasks.at(0).status, TaskStatus::todo) << "nothing changes before the drop";

    mouse(shown.canvas, QEvent::MouseButtonRelease, ShownBoard::slot(1, 0));
    EXPECT_EQ(shown.tasks.titles(), (std::vector<QString>{"B", "A", "C"}));
    EXPECT_EQ(shown.tasks.at(1).status, TaskStatus::doing);
    EXPECT_FALSE(shown.board->draggingID());
    EXPECT_FALSE(shown.board->dropSlot());
    EXPECT_FALSE(shown.board->targeted());
    EXPECT_EQ(shown.board->flying(), a) << "a card that changed column is lifted";
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.tasks.titles(), (std::vector<QString>{"B", "A", "C"}));
}

TEST(TaskBoard, DraggingACardWithinItsColumnReordersIt)
{
    ShownBoard shown({makeTask(QStringLiteral("A"), std::nullopt), makeTask(QStringLiteral("B"), std::nullopt),
                      makeTask(QStringLiteral("C"), std::nullopt)});
    shown.dragTo(shown.centre(0), ShownBoard::slot(0, 2));
    EXPECT_EQ(shown.board->dropSlot(), (BoardDropSlot{TaskStatus::todo, 2}));
    EXPECT_EQ(shown.column(0), (std::vector<QString>{"B", "C", "A"}));
    mouse(shown.canvas, QEvent::MouseButtonRelease, ShownBoard::slot(0, 2));
    EXPECT_EQ(shown.tasks.titles(), (std::vector<QString>{"B", "C", "A"}));
    EXPECT_FALSE(shown.board->flying()) << "no lift within a column";
}

TEST(TaskBoard, ADragReleasedOutsideTheColumnsChangesNothing)
{
    ShownBoard shown({makeTask(QStringLiteral("A"), std::nullopt), makeTask(QStringLiteral("B"), std::nullopt)});
    shown.dragTo(shown.centre(0), ShownBoard::slot(1, 0));
    EXPECT_TRUE(shown.board->targeted());
    // Between two columns: the column left behind clears its target and the gap closes.
    const BoardMetrics metrics(FlyoutSize::regular);
    mouse(shown.canvas, QEvent::MouseMove, QPointF(metrics.columnWidth + metrics.spacing / 2, 20));
    EXPECT_FALSE(shown.board->targeted());
    EXPECT_FALSE(shown.board->dropSlot());
    EXPECT_EQ(shown.column(0), (std::vector<QString>{"A", "B"}));
    mouse(shown.canvas, QEvent::MouseMove, QPointF(-40, -40));
    mouse(shown.canvas, QEvent::MouseButtonRelease, QPointF(-40, -40));
    EXPECT_TRUE(shown.board->draggingID()) << "the drag ends on the next turn";
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.board->draggingID());
    EXPECT_EQ(shown.tasks.titles(), (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(shown.tasks.at(0).status, TaskStatus::todo);
    QTRY_COMPARE(shown.board->cardOpacity(shown.tasks.id(0)), 1.0);
}
