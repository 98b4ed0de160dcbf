// The dock panel's event path on the offscreen platform: which presses start an Alt-drag,
// the offsets a drag reports, and the hover cursor. Events go through the panel's window,
// as the window system delivers them.

#include "dock/DockPanel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using pellorin::DockPanel;

namespace {

// The dock's content: counts what reaches it.
class Recorder : public QWidget {
public:
    // The handlers don't call the base class, which would ignore the event and let it go on to the
    // parent; here it stops at the content.
    int presses = 0;
    int moves = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

// One call of onOptionDrag: the distance from the press, and whether the drag is over.
struct Report {
    QPointF offset;
    bool ended;
};

// The application's current override cursor, or none. It applies to all of the application's
// windows, so it shows what the panel set wherever the pointer is.
std::optional<Qt::CursorShape> overrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (!cursor)
        return std::nullopt;
    return cursor->shape();
}

// Shows a DockPanel around a Recorder and keeps its drag reports. A test sends events to window(),
// then compares what reached the content, what was reported and which override cursor is up.
class DockPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        content = new Recorder;
        panel = std::make_unique<DockPanel>(content);
        panel->setGeometry(100, 100, 200, 300);
        panel->setMouseTracking(true);
        panel->onOptionDrag = [this](QPointF offset, bool ended) {
            reports.push_back({offset, ended});
            // Read inside the callback to catch the order: the start must already be cleared when
            // the final report arrives. Earlier reports leave the value alone.
            startWhenEnded = ended ? panel->optionDragStart() : startWhenEnded;
        };
        // QTest::mouseMove takes no modifiers, so the hover test sets heldModifiers, which this
        // function reads anew at each call.
        panel->setModifierSource([this] { return heldModifiers; });
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    void TearDown() override
    {
        // The panel goes first, so that the check sees what its destructor leaves; a leftover
        // override would carry over into the next test.
        panel.reset();
        EXPECT_FALSE(overrideShape()) << "the panel left its cursor behind";
    }

    void enableDragging(bool enabled)
    {
        // Captured by value, since the function outlives this call.
        panel->optionDragEnabled = [enabled] { return enabled; };
    }

    QWindow* window() const { return panel->windowHandle(); }
    QPointF global(QPoint local) const { return QPointF(panel->mapToGlobal(local)); }

    Recorder* content = nullptr;
    std::unique_ptr<DockPanel> panel;
    std::vector<Report> reports;
    // Starts with a value so that a missing final report can't pass for a cleared start.
    std::optional<QPointF> startWhenEnded = QPointF(-1, -1);
    Qt::KeyboardModifiers heldModifiers = Qt::NoModifier;
};

TEST_F(DockPanelTest, OnlyALeftPressWithAltWhileEnabledStartsADrag)
{
    struct Case {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool enabled;
        bool startsDrag;
    };
    const Case cases[] = {
        {"plain press", Qt::LeftButton, Qt::NoModifier, true, false},
        {"Alt while dragging is off", Qt::LeftButton, Qt::AltModifier, false, false},
        {"Control", Qt::LeftButton, Qt::ControlModifier, true, false},
        {"Alt with the right button", Qt::RightButton, Qt::AltModifier, true, false},
        {"Alt", Qt::LeftButton, Qt::AltModifier, true, true},
        {"Alt and Shift", Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one panel, so leftovers from one would spoil the next.
        content->presses = content->releases = 0;
        reports.clear();
        enableDragging(c.enabled);
        const QPoint at(50, 60);

        QTest::mousePress(window(), c.button, c.modifiers, at);
        EXPECT_EQ(content->presses, c.startsDrag ? 0 : 1);
        EXPECT_EQ(panel->optionDragStart().has_value(), c.startsDrag);
        if (c.startsDrag) {
            EXPECT_EQ(*panel->optionDragStart(), global(at));
            EXPECT_EQ(overrideShape(), Qt::ClosedHandCursor);
        }

        QTest::mouseRelease(window(), c.button, c.modifiers, at);
        EXPECT_EQ(content->releases, c.startsDrag ? 0 : 1);
        EXPECT_FALSE(panel->optionDragStart());
        EXPECT_FALSE(overrideShape());
        // A drag that never moves still reports once, with a zero offset and ended set. A mismatch
        // is fatal, since reports[0] is read next.
        ASSERT_EQ(reports.size(), c.startsDrag ? 1u : 0u);
        if (c.startsDrag) {
            EXPECT_EQ(reports[0].offset, QPointF(0, 0));
            EXPECT_TRUE(reports[0].ended);
        }
    }
}

TEST_F(DockPanelTest, DragReportsOffsetsFromWhereItBegan)
{
    enableDragging(true);
    QTest::mousePress(window(), Qt::LeftButton, Qt::AltModifier, QPoint(50, 50));
    // Alt is let go right away: the drag runs on until the button is released.
    QTest::mouseMove(window(), QPoint(50, 80));
    QTest::mouseMove(window(), QPoint(44, 65));
    // Back at the start: reported as (0, 0), not as an end.
    QTest::mouseMove(window(), QPoint(50, 50));
    QTest::mouseMove(window(), QPoint(50, 52));
    EXPECT_EQ(overrideShape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 52));

    ASSERT_EQ(reports.size(), 5u);
    // Offsets count from the press at (50, 50), not from the last move: (44, 65) gives (-6, 15),
    // where the step from (50, 80) would be (-6, -15). Four moves and the release make five
    // reports; the release repeats the last offset.
    const Report expected[] = {{{0, 30}, false}, {{-6, 15}, false}, {{0, 0}, false}, {{0, 2}, false}, {{0, 2}, true}};
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].offset, expected[i].offset) << i;
        EXPECT_EQ(reports[i].ended, expected[i].ended) << i;
    }
    EXPECT_FALSE(startWhenEnded) << "the start is cleared before the final report";
    EXPECT_EQ(content->presses + content->moves + content->releases, 0) << "the drag never reaches the content";
    EXPECT_FALSE(panel->showingOpenHand());
}

TEST_F(DockPanelTest, DraggingAfterAPlainPressIsTheContents)
{
    enableDragging(true);
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseMove(window(), QPoint(60, 90));
    // Alt at the release comes too late: the press has already decided that the content gets the
    // whole gesture.
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::AltModifier, QPoint(60, 90));

    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(content->presses, 1);
    EXPECT_GE(content->moves, 1);
    EXPECT_EQ(content->releases, 1);
    EXPECT_FALSE(overrideShape());
}

TEST_F(DockPanelTest, OpenHandShowsWhileAltIsHeldOverThePanel)
{
    struct Step {
        const char* name;
        Qt::KeyboardModifiers held;
        bool enabled;
        QPoint pointer;
        bool openHand;
    };
    // The steps run in order on one panel, each from the state the last one left. The pointer
    // shifts by 2 between steps, so that each brings a real move.
    const Step steps[] = {
        {"plain hover", Qt::NoModifier, true, {50, 50}, false},
        {"Alt held while dragging is off", Qt::AltModifier, false, {52, 50}, false},
        {"Alt held", Qt::AltModifier, true, {54, 50}, true},
        {"still held", Qt::AltModifier | Qt::ShiftModifier, true, {56, 50}, true},
        {"Alt let go", Qt::NoModifier, true, {58, 50}, false},
        {"held again", Qt::AltModifier, true, {60, 50}, true},
        {"dragging switched off", Qt::AltModifier, false, {62, 50}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        heldModifiers = step.held;
        enableDragging(step.enabled);
        QTest::mouseMove(window(), step.pointer);
        EXPECT_EQ(panel->showingOpenHand(), step.openHand);
        EXPECT_EQ(overrideShape(), step.openHand ? std::optional(Qt::OpenHandCursor) : std::nullopt);
    }

    // Holding Alt changes nothing until the pointer moves.
    heldModifiers = Qt::AltModifier;
    enableDragging(true);
    // Gives a pending change the chance to show before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->showingOpenHand());
    QTest::mouseMove(window(), QPoint(70, 50));
    EXPECT_TRUE(panel->showingOpenHand());

    // A drag from the open hand ends with the content's own cursors back.
    QTest::mousePress(window(), Qt::LeftButton, Qt::AltModifier, QPoint(70, 50));
    EXPECT_EQ(overrideShape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::AltModifier, QPoint(70, 50));
    // The open hand doesn't come back on the release itself, although heldModifiers still holds
    // Alt.
    EXPECT_FALSE(panel->showingOpenHand());
    EXPECT_FALSE(overrideShape());
}

} // namespace
