// What the scroll list's thumb repaints as it fades and lights up, and where a list anchored at its bottom stands.

#include "flyout/FlyoutScrollList.h"

#include "dock/AnimationClock.h"
#include "support/PaintRecorder.h"
#include "support/PointerEvents.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// Rows of one colour, so that their paints are what the thumb's steps make them draw again.
class ThumbTestRows : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 120, 200)); }
};

// Where the list's thumb is drawn, with the pixel around it its soft edge may touch, in `rows`'
// coordinates.
QRegion thumbIn(const FlyoutScrollList& list, const QWidget& rows)
{
    const QRect thumb = list.thumbRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    return QRegion(thumb.translated(-rows.mapTo(&list, QPoint(0, 0))));
}

} // namespace

// The thumb fades in when the list becomes scrollable, and lights up under the pointer: each
// step of either redraws the thumb, not the whole list under it.
TEST(FlyoutScrollList, TheThumbsFadeAndHoverRepaintOnlyTheThumb)
{
    AnimationClock::setStandingStill(true);
    QWidget window;
    auto* rows = new ThumbTestRows;
    rows->setFixedHeight(120);
    auto* list = new FlyoutScrollList(300, rows, false, &window);
    window.resize(260, list->sizeHint().height());
    list->setGeometry(window.rect());
    window.show();
    QCoreApplication::processEvents();
    test::PaintRecorder painted(rows);

    rows->setFixedHeight(900);
    painted.flush();
    ASSERT_EQ(list->thumbOpacity(), 0) << "the fade waits for the clock";
    const QRegion thumb = thumbIn(*list, *rows);
    ASSERT_FALSE(thumb.isEmpty());
    EXPECT_LT(thumb.boundingRect().width(), 12);
    EXPECT_LT(thumb.boundingRect().height(), 120);
    painted.clear();
    for (int step = 0; step < 30 && list->thumbOpacity() < 1; ++step) {
        AnimationClock::advance(16);
        painted.flush();
    }
    EXPECT_EQ(list->thumbOpacity(), 1);
    EXPECT_FALSE(painted.painted().isEmpty()) << "the fade is drawn";
    EXPECT_EQ(painted.painted() - thumb, QRegion()) << "the fade redraws more than the thumb";

    // The window may have come up under the pointer: the list is left first, so that the
    // pointer's coming in lights the thumb up.
    test::sendLeave(list);
    for (int step = 0; step < 15; ++step)
        AnimationClock::advance(16);
    painted.flush();
    painted.clear();
    test::sendEnter(list, QPointF(list->rect().center()));
    ASSERT_TRUE(list->isHovered());
    for (int step = 0; step < 15; ++step) {
        AnimationClock::advance(16);
        painted.flush();
    }
    EXPECT_FALSE(painted.painted().isEmpty()) << "the hover is drawn";
    EXPECT_EQ(painted.painted() - thumb, QRegion()) << "the hover redraws more than the thumb";
    AnimationClock::setStandingStill(false);
}

// A list anchored at its bottom opens there and keeps to it while its content settles or grows
// (rows measured taller than their estimates, a note added), until it is scrolled away.
TEST(FlyoutScrollList, AListAnchoredAtItsBottomKeepsToItAsItsContentGrowsUntilScrolledAway)
{
    QWidget window;
    auto* rows = new ThumbTestRows;
    rows->setFixedHeight(400);
    auto* list = new FlyoutScrollList(300, rows, true, &window);
    window.resize(260, list->sizeHint().height());
    list->setGeometry(window.rect());
    window.show();
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));

    int before = bar->maximum();
    rows->setFixedHeight(700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > before; }));
    EXPECT_EQ(bar->value(), bar->maximum()) << "the bottom stays in view";

    bar->setValue(10);
    before = bar->maximum();
    rows->setFixedHeight(800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > before; }));
    EXPECT_EQ(bar->value(), 10) << "a list scrolled away stays where it was put";
}
