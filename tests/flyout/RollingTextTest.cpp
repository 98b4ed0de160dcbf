#include "flyout/RollingText.h"

#include "dock/AnimationClock.h"
#include "dock/DockTypeface.h"
#include "flyout/FlyoutKit.h"
#include "flyout/MarqueeText.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QStringList>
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

// The text as it stands now, painted on a clear picture the widget's size at `ratio`, with a
// travel of the whole line as the cards roll their figures.
QImage paintedNow(const RollingText& text, const QWidget& widget, const QPointF& origin, const QFont& font,
                  double ratio = 1)
{
    QImage picture((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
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

// Figures at rest are drawn as their characters, each laid out once per font, where the text
// laid out whole puts its glyphs: pixel for pixel the text drawn whole, at any place, and no
// text laid out at a roll's step or end. Text whose characters kern or join, or drawn at a scale
// that is not a whole number, is laid out whole as before.
TEST(RollingText, FiguresAreDrawnFromTheirCharactersAsTheTextDrawnWhole)
{
    AnimationClock::install();
    registerDockFont();
    const QFont proportional = kit::systemFont(30);
    const QFontMetricsF kerning(proportional);
    const bool kerns = kerning.horizontalAdvance(QStringLiteral("AV"))
        != kerning.horizontalAdvance(QLatin1Char('A')) + kerning.horizontalAdvance(QLatin1Char('V'));
    const QStringList countdown{QStringLiteral("10:01"), QStringLiteral("10:00"), QStringLiteral("9:59"),
                                QStringLiteral("9:58"), QStringLiteral("9:49")};
    const QStringList seconds{QStringLiteral("12"), QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("09")};
    const struct {
        const char* what;
        QFont font;
        double ratio;
        QStringList texts;
        bool byCharacters;
    } cases[] = {
        {"the figure face", cachedDockFont(DockFont::plexMono, 13.125), 1, countdown, true},
        {"the figure face at ratio 2", cachedDockFont(DockFont::plexMono, 17.5), 2, seconds, true},
        {"the system face", cachedDockFont(DockFont::system, 13.125), 1, seconds, true},
        {"at ratio 1.5", cachedDockFont(DockFont::plexMono, 13.125), 1.5, seconds, false},
        {"kerned letters", proportional, 1, {QStringLiteral("AVA"), QStringLiteral("AVE")}, !kerns},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget widget;
        widget.resize(200, 80);
        RollingText text(&widget, 0.42, 0.82);
        const QFontMetricsF metrics(c.font);
        for (const QPointF& origin : {QPointF(10, 40), QPointF(10.3, 40.6), QPointF(11.77, 41.25)}) {
            for (const QString& figures : c.texts) {
                SCOPED_TRACE(figures.toStdString());
                // A roll to the figures, painted on its way, then at its end.
                text.setText(figures, 60000, heldHalfway());
                if (text.isMoving()) {
                    const QImage started = paintedNow(text, widget, origin, c.font, c.ratio);
                    QTRY_VERIFY_WITH_TIMEOUT(paintedNow(text, widget, origin, c.font, c.ratio) != started, 10000);
                }
                text.finish();
                QImage whole((QSizeF(widget.size()) * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                whole.setDevicePixelRatio(c.ratio);
                whole.fill(Qt::transparent);
                {
                    QPainter painter(&whole);
                    painter.setFont(c.font);
                    painter.setPen(Qt::black);
                    QStaticText laid(figures);
                    laid.setTextFormat(Qt::PlainText);
                    painter.drawStaticText(QPointF(origin.x(), origin.y() - metrics.ascent()), laid);
                }
                EXPECT_EQ(paintedNow(text, widget, origin, c.font, c.ratio), whole);
                EXPECT_EQ(text.width(figures, c.font), metrics.horizontalAdvance(figures));
            }
        }
        if (c.byCharacters)
            EXPECT_EQ(text.textsLaidOutWhole(), 0);
        else
            EXPECT_GT(text.textsLaidOutWhole(), 0);
    }
}

} // namespace
