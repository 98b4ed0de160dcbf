// Which pixels a panel's shape keeps of a declared outline: those whose centres lie inside
// it, the same on every side of the body.

#include "dock/PanelOutline.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using pellorin::pixelsInside;

namespace {

QPainterPath rectangle(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// A body with a one-point outline stroke centred on its edge, as a flyout's bubble declares it.
QPainterPath withStroke(const QPainterPath& body)
{
    QPainterPathStroker stroke;
    stroke.setWidth(1);
    QPainterPath outline = body;
    outline.addPath(stroke.createStroke(body));
    return outline;
}

TEST(PixelsInside, KeepsThePixelsWhoseCentresLieInside)
{
    struct Case {
        const char* what;
        QPainterPath path;
        QRect expected;
    };
    const Case cases[] = {
        {"whole-pixel edges", rectangle(QRectF(10, 20, 100, 50)), QRect(10, 20, 100, 50)},
        // Pixel 10 is covered by 0.7, pixel 109 by 0.7; pixels 9 and 110 by 0.3.
        {"edges short of the centres", rectangle(QRectF(9.7, 19.7, 100.6, 50.6)), QRect(10, 20, 100, 50)},
        // Pixels 9 and 110 are covered by 0.7.
        {"edges past the centres", rectangle(QRectF(9.3, 19.3, 101.4, 51.4)), QRect(9, 19, 102, 52)},
        // The stroke covers pixels 9 and 110 (and rows 19 and 70) by half: left out on every side.
        {"a stroke along whole-pixel edges", withStroke(rectangle(QRectF(10, 20, 100, 50))), QRect(10, 20, 100, 50)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(pixelsInside(each.path), QRegion(each.expected));
    }
}

TEST(PixelsInside, KeepsNoHalfCoveredPixelsBesideARoundedBubble)
{
    // A flyout's bubble with its stroke: along its straight edges it keeps the bubble's own
    // pixels on every side, not the column and row its stroke covers by half.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(100, 100, 392, 226), 22, 22);
    EXPECT_EQ(pixelsInside(withStroke(bubble)).boundingRect(), QRect(100, 100, 392, 226));
}

} // namespace

// A panel reads each outline's pixels at every paint of its widget and is given the kept answer
// while nothing changed: each read, in turn, is the pixels of the outline as it stands then at
// the offset asked, whether the outline, the offset, both or neither changed since the last.
TEST(PixelsInside, AnOutlinesKeptPixelsFollowItsChangesAndItsPlace)
{
    QWidget widget;
    QPainterPath current = rectangle(QRectF(0, 0, 40, 20));
    pellorin::PanelOutline outline(&widget, [&current] { return current; });
    struct Read {
        const char* what;
        QPainterPath path;
        QPoint offset;
    };
    const std::vector<Read> reads{
        {"first", rectangle(QRectF(0, 0, 40, 20)), QPoint(0, 0)},
        {"nothing changed", rectangle(QRectF(0, 0, 40, 20)), QPoint(0, 0)},
        {"moved", rectangle(QRectF(0, 0, 40, 20)), QPoint(7, -3)},
        {"grew", rectangle(QRectF(0, 0, 40, 36)), QPoint(7, -3)},
        {"a stroke added", withStroke(rectangle(QRectF(0, 0, 40, 36))), QPoint(7, -3)},
        {"back where it was", rectangle(QRectF(0, 0, 40, 20)), QPoint(0, 0)},
        {"emptied", QPainterPath(), QPoint(0, 0)},
    };
    for (const Read& read : reads) {
        current = read.path;
        EXPECT_EQ(outline.pixelsAt(read.offset), pixelsInside(read.path.translated(QPointF(read.offset)))) << read.what;
    }
}
