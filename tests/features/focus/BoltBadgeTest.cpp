/*
 * Checks the badge's shapes, its pulse, its texts and its mouse handling. The shape and pulse
 * tests compare plain numbers and need no widget. The text test gives a fresh badge its values and
 * then its action for each row and reads the strings back. The mouse test is one run of moves and
 * clicks on a badge in a shown parent, first without an action and then with one, so each step
 * builds on the pointer position and counts left by the step before.
 */
#include "features/focus/BoltBadge.h"

#include "dock/ViewEnvironment.h"
#include "features/focus/ProgressRingShape.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pellorin;

namespace {

// Records the presses that the badge passes on.
class Parent : public QWidget {
public:
    int presses = 0;

protected:
    // Qt hands a mouse press that a child widget ignores on to its parent, so a press sent to the
    // badge raises this count just when the badge lets it through.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

TEST(ProgressRingShape, DrawsTheLeadingShareOfTheRingFromTwelveOClockAnticlockwise)
{
    const QPainterPath& ring = BoltBadgeShapes::ringPath();
    const double total = ring.length();
    const QRectF bounds = ring.boundingRect();
    EXPECT_NEAR(bounds.left(), 11.4838, 1e-9);
    EXPECT_NEAR(bounds.top(), 11.4838, 1e-9);
    EXPECT_NEAR(bounds.width(), 134.6734, 1e-9);
    EXPECT_NEAR(bounds.height(), 134.6734, 1e-9);

    // Progress is held between minimumProgress and 1: 3 draws the full ring, while 0, -1 and
    // not-a-number draw the smallest share rather than an empty path.
    const struct {
        double progress;
        double share;
    } rows[] = {
        {0.5, 0.5},
        {0.25, 0.25},
        {1, 1},
        {3, 1},
        {0, ProgressRingShape::minimumProgress},
        {-1, ProgressRingShape::minimumProgress},
        {std::numeric_limits<double>::quiet_NaN(), ProgressRingShape::minimumProgress},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.progress);
        const QPainterPath trimmed = ProgressRingShape(ring, row.progress).path();
        EXPECT_NEAR(trimmed.length(), row.share * total, total * 0.001);
        EXPECT_NEAR(trimmed.elementAt(0).x, BoltBadgeShapes::canvasSide / 2, 1e-9);
        EXPECT_NEAR(trimmed.elementAt(0).y, 11.4838, 1e-9);
    }
    // A quarter of the way round is the middle of the left edge.
    const QPainterPath quarter = ProgressRingShape(ring, 0.25).path();
    const QPointF end = quarter.currentPosition();
    EXPECT_NEAR(end.x(), 11.4838, 0.01);
    // The ring runs straight up and down here, so a small error in the trimmed length shows in y
    // and hardly in x.
    EXPECT_NEAR(end.y(), BoltBadgeShapes::canvasSide / 2, 0.05);
}

TEST(BoltBadgeShapes, TheBoltFillsItsBox)
{
    const QRectF box = BoltBadgeShapes::boltPath().boundingRect();
    EXPECT_NEAR(box.left(), 50.5086, 0.05);
    EXPECT_NEAR(box.right(), 109.125, 0.05);
    EXPECT_NEAR(box.top(), 40.1975, 0.05);
    EXPECT_NEAR(box.bottom(), 117.392, 0.05);
}

TEST(BoltBadge, PulsesInStepWithTheEndDate)
{
    const Date end = Date::fromSecondsSinceEpoch(1'000'000);
    EXPECT_EQ(BoltBadge::pulse(0, end, end), 0) << "no urgency, no pulse";
    EXPECT_EQ(BoltBadge::pulse(-1, end, end), 0);
    EXPECT_NEAR(BoltBadge::pulse(0.5, end, end), 0.5, 1e-12);
    // The values fit a sine around 0.5 that crosses its middle at the end date. At full urgency,
    // -0.8 s of a 3.2 s period is a quarter turn back, 0.5 - 0.5 = 0, and 0.2 s of a 0.8 s period
    // is a quarter turn on, 0.5 + 0.5 = 1.
    EXPECT_NEAR(BoltBadge::pulse(1, end, end.addingSeconds(-0.8)), 0, 1e-9) << "a quarter of 3.2 s before";
    EXPECT_NEAR(BoltBadge::pulse(1, end, end.addingSeconds(0.2)), 1, 1e-9) << "a quarter of 0.8 s after";
    EXPECT_NEAR(BoltBadge::pulse(1, std::nullopt, end), 0.5, 1e-12) << "no end date counts as now";
}

TEST(BoltBadge, NamesWhatAClickWouldDo)
{
    // With an action, the text names the next step, picked by active, paused or neither. Without
    // one, the help is empty and the label tells the state, except that a missing timer is told in
    // both.
    const struct {
        bool toggles;
        bool active;
        bool paused;
        bool hasTimer;
        const char* help;
        const char* label;
    } rows[] = {
        {true, true, false, true, "Pause", "Pause"},
        {true, false, true, true, "Resume", "Resume"},
        {true, false, false, true, "Start", "Start"},
        {false, false, false, false, "This task has no timer", "This task has no timer"},
        {false, false, true, true, "", "Timer paused"},
        {false, true, false, true, "", "Timer running"},
        {false, false, false, true, "", "Timer stopped"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        BoltBadge badge;
        BoltBadge::Values values;
        values.active = row.active;
        values.paused = row.paused;
        values.hasTimer = row.hasTimer;
        badge.setValues(values);
        badge.setOnToggle(row.toggles ? std::function<void()>([] {}) : nullptr);
        EXPECT_EQ(badge.helpText(), QString::fromUtf8(row.help));
        EXPECT_EQ(badge.accessibilityText(), QString::fromUtf8(row.label));
        EXPECT_EQ(badge.accessibleName(), QString::fromUtf8(row.label));
    }
}

TEST(BoltBadge, TakesClicksInItsSquareAndHoversOnlyWithAnAction)
{
    Parent parent;
    ViewEnvironment::setDockScale(&parent, 0.5);
    auto* badge = new BoltBadge(&parent);
    badge->resize(badge->sizeHint());
    parent.resize(200, 200);
    int toggles = 0;
    BoltBadge::Values values;
    values.hasTimer = true;
    badge->setValues(values);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy hover(badge, &BoltBadge::hoveredChanged);
    const QPoint inside = badge->layoutRect().center().toPoint();

    QTest::mouseMove(badge, inside);
    EXPECT_FALSE(badge->isHovered()) << "no action, no hover";
    QTest::mouseClick(badge, Qt::LeftButton, {}, inside);
    EXPECT_EQ(parent.presses, 0) << "the click is taken even without an action";

    badge->setOnToggle([&] { ++toggles; });
    // The pointer already rests at `inside`, so it moves by a pixel to give the badge a fresh move
    // event now that it has an action.
    QTest::mouseMove(badge, inside + QPoint(1, 1));
    EXPECT_TRUE(badge->isHovered());
    QTest::mouseClick(badge, Qt::LeftButton, {}, inside);
    EXPECT_EQ(toggles, 1);
    QTest::mouseMove(badge, QPoint(1, 1));
    EXPECT_FALSE(badge->isHovered()) << "the margin is not the badge";
    // The spy has listened since before the first move, so a count of two also shows that the move
    // without an action reported nothing.
    ASSERT_EQ(hover.count(), 2);
    EXPECT_TRUE(hover.at(0).at(0).toBool());
    EXPECT_FALSE(hover.at(1).at(0).toBool());

    QTest::mouseClick(badge, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(parent.presses, 1) << "a press in the margin goes on to the widget beneath";
}
