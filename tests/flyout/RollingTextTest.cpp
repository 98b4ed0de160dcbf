#include "flyout/RollingText.h"

#include "dock/AnimationClock.h"
#include "flyout/FlyoutKit.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// A curve that jumps halfway at the first step and holds there until its very end, so that a
// picture taken meanwhile shows the outgoing and incoming characters where they pass.
QEasingCurve heldHalfway()
{
    QEasingCurve held;
    held.setCustomType([](qreal progress) -> qreal {
        if (progress <= 0)
            return 0;
        return progress < 1 ? 0.5 : 1.0;
    });
    return held;
}

// The text as it stands now, painted on a clear picture the widget's size, with a travel of
// the whole line as the cards roll their figures.
QImage paintedNow(const RollingText& text, const QWidget& widget, const QPointF& origin, const QFont& font)
{
    QImage picture(widget.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    text.paint(painter, origin, font, Qt::black, QFontMetricsF(font).height());
    return picture;
}

// A changing character rolls inside its line's box: mid-roll nothing is drawn above the
// ascent or below the descent, whether a character changes alone or the whole text does.
TEST(RollingText, MidRollNothingIsDrawnOutsideTheLineBox)
{
    AnimationClock::install();
    const QFont font = kit::systemFont(30);
    const QFontMetricsF metrics(font);
    const QPointF origin(10, 60);
    const QRectF lineBox(0, origin.y() - metrics.ascent(), 400, metrics.ascent() + metrics.descent());
    const QEasingCurve held = heldHalfway();
    const struct {
        const char* what;
        QString from;
        QString to;
    } cases[] = {
        {"one digit", QStringLiteral("10:09"), QStringLiteral("10:08")},
        {"every digit", QStringLiteral("19%"), QStringLiteral("28%")},
        {"a shorter text", QStringLiteral("10:00"), QStringLiteral("9:59")},
    };
    for (const auto& c : cases) {
        QWidget widget;
        widget.resize(400, 120);
        RollingText text(&widget, 0.42, 0.82);
        text.setText(c.from, false);
        text.setText(c.to, 60000, held);
        const auto draw = [&] { return paintedNow(text, widget, origin, font); };
        // The old text standing still, for comparison.
        QImage still(widget.size(), QImage::Format_ARGB32_Premultiplied);
        still.fill(Qt::transparent);
        {
            QPainter painter(&still);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(origin, c.from);
        }
        // Halfway: the outgoing and incoming characters both show, half faded.
        QImage picture;
        QTRY_VERIFY_WITH_TIMEOUT((picture = draw()) != still, 10000);
        ASSERT_TRUE(text.isMoving()) << c.what;
        int outside = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qAlpha(picture.pixel(x, y)) != 0 && !lineBox.contains(QPointF(x + 0.5, y + 0.5)))
                    ++outside;
            }
        }
        EXPECT_EQ(outside, 0) << c.what << ": pixels drawn outside the line box";
    }
}

// A step of a roll changes pixels only where its rolling characters are drawn (what a widget
// repaints for it); at rest there is no such area.
TEST(RollingText, AStepOfARollChangesNoPixelOutsideItsRollingArea)
{
    AnimationClock::install();
    const QFont font = kit::systemFont(30);
    const QFontMetricsF metrics(font);
    const QPointF origin(10.3, 60);
    const QEasingCurve held = heldHalfway();
    const struct {
        const char* what;
        QString from;
        QString to;
        bool partOfLine; // the rolling area leaves the characters at rest out
    } cases[] = {
        {"one digit", QStringLiteral("10:09"), QStringLiteral("10:08"), true},
        {"two digits apart", QStringLiteral("19:59"), QStringLiteral("20:58"), false},
        {"a shorter text", QStringLiteral("10:00"), QStringLiteral("9:59"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget widget;
        widget.resize(400, 120);
        RollingText text(&widget, 0.42, 0.82);
        text.setText(c.from, false);
        EXPECT_TRUE(text.rollingArea(origin, font).isEmpty());
        text.setText(c.to, 60000, held);
        const auto draw = [&] { return paintedNow(text, widget, origin, font); };
        const QImage started = draw();
        QImage halfwayThere;
        QTRY_VERIFY_WITH_TIMEOUT((halfwayThere = draw()) != started, 10000);
        ASSERT_TRUE(text.isMoving());
        const QRectF area = text.rollingArea(origin, font);
        ASSERT_FALSE(area.isEmpty());
        if (c.partOfLine) {
            EXPECT_LT(area.width(), metrics.horizontalAdvance(c.from) / 2) << "the area holds characters at rest";
        }
        int outside = 0;
        for (int y = 0; y < started.height(); ++y)
            for (int x = 0; x < started.width(); ++x)
                if (started.pixel(x, y) != halfwayThere.pixel(x, y) && !area.toAlignedRect().contains(x, y))
                    ++outside;
        EXPECT_EQ(outside, 0) << "pixels changed outside the rolling area";
        text.finish();
        EXPECT_TRUE(text.rollingArea(origin, font).isEmpty());
    }
}

} // namespace
