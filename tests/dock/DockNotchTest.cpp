/*
 * Checks the geometry and hover behaviour of a DockNotch, and how HoverWatcher hands changes to
 * its callback. The geometry test compares baseRect and pillRect, at growth 0 and 1, with
 * rectangles worked out by hand for each edge. The hover test moves the pointer over a shown
 * window and collects the reports in a vector, while the watcher test sends enter and leave events
 * straight to a widget.
 */
#include "dock/DockNotch.h"

#include "dock/HoverWatcher.h"
#include "dock/ViewEnvironment.h"
#include "support/PointerEvents.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace pellorin;
using pellorin::test::sendEnter;
using pellorin::test::sendLeave;

namespace {

void expectRect(const QRectF& actual, const QRectF& expected, const char* what)
{
    constexpr double tolerance = 1e-9;
    EXPECT_NEAR(actual.left(), expected.left(), tolerance) << what;
    EXPECT_NEAR(actual.top(), expected.top(), tolerance) << what;
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << what;
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << what;
}

} // namespace

TEST(DockNotch, MeasuresAtTheDefaultScaleOnBothEdges)
{
    ASSERT_DOUBLE_EQ(EnvironmentValues{}.dockScale, 0.375);
    // 44 × 150 design points make a 16.5 × 56.25 base in a 17 × 57 widget; the 20 × 150 pill
    // (7.5 × 56.25) is pushed 3.75 towards the screen edge, half of it beyond the base.
    struct Row {
        DockEdge edge;
        QRectF base;
        QRectF pill;
        QRectF hoveredPill;
    };
    // The base is centred in the height rounded up to whole pixels: (57 - 56.25) / 2 = 0.375.
    const double top = (57 - 56.25) / 2;
    // The hovered pill is 56.25 * 1.06 = 59.625 high and grows about its middle, so its top rises
    // from 0.375 to -1.3125, above the widget.
    const double hoveredTop = top + 56.25 / 2 - 56.25 * 1.06 / 2;
    // Hovering widens the pill from 7.5 to 10.125, away from the screen edge: on the left it still
    // starts at -3.75, on the right it still ends at 20.75 and now starts at 10.625.
    const std::vector<Row> rows{
        {DockEdge::left, {0, top, 16.5, 56.25}, {-3.75, top, 7.5, 56.25},
         {-3.75, hoveredTop, 7.5 * 1.35, 56.25 * 1.06}},
        {DockEdge::right, {0.5, top, 16.5, 56.25}, {13.25, top, 7.5, 56.25},
         {20.75 - 7.5 * 1.35, hoveredTop, 7.5 * 1.35, 56.25 * 1.06}},
        // The dock is always a column: a top edge is taken as left.
        {DockEdge::top, {0, top, 16.5, 56.25}, {-3.75, top, 7.5, 56.25},
         {-3.75, hoveredTop, 7.5 * 1.35, 56.25 * 1.06}},
    };
    for (const Row& row : rows) {
        DockNotch notch(row.edge, [](bool) {});
        EXPECT_EQ(notch.sizeHint(), QSize(17, 57));
        notch.resize(notch.sizeHint());
        expectRect(notch.baseRect(), row.base, "base");
        expectRect(notch.pillRect(0), row.pill, "pill at rest");
        expectRect(notch.pillRect(1), row.hoveredPill, "hovered pill");
    }
}

TEST(DockNotch, ReportsEachEntryAndExitOnceAndGrowsWhileHovered)
{
    // Declared before the screen so that it outlives the notch, whose callback writes to it.
    std::vector<bool> reports;
    QWidget screen;
    auto* notch = new DockNotch(DockEdge::right, [&reports](bool hovered) { reports.push_back(hovered); }, &screen);
    notch->setGeometry(QRect(QPoint(100, 20), notch->sizeHint()));
    screen.resize(200, 100);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    // The pointer from beside the notch onto the transparent part of its base, beside the pill.
    QTest::mouseMove(&screen, QPoint(20, 50));
    QTest::mouseMove(notch, QPoint(2, 20));
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_TRUE(notch->isHovered());
    EXPECT_TRUE(QTest::qWaitFor([&] { return notch->hoverGrowth() == 1.0; }, kTryTimeoutMs));

    // A move inside the notch must add no report.
    QTest::mouseMove(notch, QPoint(10, 30));
    QTest::mouseMove(&screen, QPoint(20, 50));
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_FALSE(notch->isHovered());
    EXPECT_TRUE(QTest::qWaitFor([&] { return notch->hoverGrowth() == 0.0; }, kTryTimeoutMs));
}

TEST(HoverWatcher, CallsTheLatestCallback)
{
    QWidget widget;
    std::vector<bool> first;
    std::vector<bool> second;
    auto* watcher = new HoverWatcher(&widget, [&first](bool hovered) { first.push_back(hovered); });
    sendEnter(&widget, QPointF(2, 2));
    // The callback is swapped while the pointer is inside: the leave goes to the second one, and
    // the first keeps just its one entry.
    watcher->setOnChange([&second](bool hovered) { second.push_back(hovered); });
    sendLeave(&widget);
    sendEnter(&widget, QPointF(2, 2));
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second, (std::vector<bool>{false, true}));
}
