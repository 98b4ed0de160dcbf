/*
 * Checks the clipboard card against a real watcher fed from a fake pasteboard. A copy followed by
 * a tick changes the watcher's clips, and the card derives its count, back sheets, label and
 * painted text from them. A hidden card takes new values at once, while a shown one animates to
 * them, so tests read it both in motion and at rest. The static helpers for line layout and sheet
 * shapes are checked on their own, without a card.
 */
#include "features/clipboard/ClipboardWidget.h"

#include "dock/AnimationClock.h"
#include "dock/ViewEnvironment.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "features/clipboard/FakePasteboard.h"
#include "flyout/FlyoutKit.h"
#include "support/AnimationRest.h"
#include "support/StoreFixtures.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// The window owns the card as its parent. It is declared after the store and the watcher, so it is
// destroyed first and takes the card with it while both still exist.
struct ClipboardCardHarness {
    ClipboardCardHarness()
        : watcher(pasteboard, clock.function(), {})
        , card(new ClipboardWidget(*store.store, watcher, [this] { ++taps; }, &window))
    {
        watcher.setWatching(true);
        // No layout sizes the card, so it gets its size hint here; render() makes its image from
        // that size.
        card->setGeometry(QRect(QPoint(0, 0), card->sizeHint()));
    }

    void copy(const QString& text)
    {
        pasteboard.copy(text);
        watcher.tick();
    }

    QImage render() const
    {
        QImage image(card->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is cleared before the card paints over
        // it.
        image.fill(Qt::transparent);
        card->render(&image);
        return image;
    }

    StoreHarness store;
    FakeClock clock;
    FakePasteboard pasteboard;
    ClipboardWatcher watcher;
    QWidget window;
    ClipboardWidget* card;
    int taps = 0;
};

} // namespace

TEST(ClipboardWidget, BackSheetsGrowToThree)
{
    // The top sheet is not counted: two clips show one back sheet, four show three, and more clips
    // add none.
    const std::pair<std::size_t, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {25, 3}};
    for (const auto& [count, sheets] : cases)
        EXPECT_EQ(ClipboardWidget::backSheets(count), sheets) << count;
}

TEST(ClipboardWidget, SheetsAndCountSpringToANewCopy)
{
    AnimationClock::install();
    ClipboardCardHarness h;
    // Hidden, a copy stands at once.
    h.copy(QStringLiteral("first"));
    EXPECT_EQ(h.card->countText(), QStringLiteral("1"));
    EXPECT_FALSE(h.card->countRolling());
    EXPECT_EQ(h.card->topSheetProgress(), 1);

    h.window.show();
    h.copy(QStringLiteral("second"));
    // The text already names the new count while the digits are still rolling, so only the drawing
    // lags behind.
    EXPECT_EQ(h.card->countText(), QStringLiteral("2"));
    EXPECT_TRUE(h.card->countRolling());
    EXPECT_LT(h.card->topSheetProgress(), 1) << "the new clip fades in over the old one";
    EXPECT_LT(h.card->shownBackSheets(), 1) << "the back sheet springs out rather than standing";
    EXPECT_FALSE(h.render().isNull());
    ASSERT_TRUE(animationsAtRest());
    EXPECT_FALSE(h.card->countRolling());
    EXPECT_EQ(h.card->topSheetProgress(), 1);
    EXPECT_EQ(h.card->shownBackSheets(), 1);

    // Thirty copies exceed the watcher's limit of 25, so the count stops there and the back sheets
    // stay at three.
    for (int index = 0; index < 30; ++index)
        h.copy(QStringLiteral("clip %1").arg(index));
    ASSERT_TRUE(animationsAtRest());
    EXPECT_EQ(h.card->countText(), QStringLiteral("25"));
    EXPECT_EQ(h.card->shownBackSheets(), 3);

    h.watcher.clear();
    EXPECT_TRUE(h.card->countRolling());
    ASSERT_TRUE(animationsAtRest());
    EXPECT_EQ(h.card->countText(), QStringLiteral("0"));
    EXPECT_EQ(h.card->shownBackSheets(), 0);
    EXPECT_EQ(h.card->topSheetProgress(), 1);
}

TEST(ClipboardWidget, LabelFollowsTheNewestClipAndTheCount)
{
    ClipboardCardHarness h;
    EXPECT_EQ(h.card->accessibleName(), QStringLiteral("Clipboard, nothing copied yet"));
    h.render();
    h.copy(QStringLiteral("first"));
    h.copy(QStringLiteral("  https://example.org/a\n b "));
    // The label puts the clip's kind before its text, trims the ends and folds the line break with
    // its blanks into one space.
    EXPECT_EQ(h.card->accessibleName(), QStringLiteral("Clipboard, 2 kept, last copied Link: https://example.org/a b"));
    EXPECT_FALSE(h.render().isNull());

    h.watcher.clear();
    EXPECT_EQ(h.card->accessibleName(), QStringLiteral("Clipboard, nothing copied yet"));
}

TEST(ClipboardWidget, PreviewShowsThreeSampleClips)
{
    ClipboardCardHarness h;
    // The flag is set on the window and reaches the card through its parent. The watcher has no
    // clips here, so the three shown come from the card itself.
    ViewEnvironment::setWidgetPreview(&h.window, true);
    const std::vector<Clip> shown = h.card->shownClips();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown.front().text().startsWith(QStringLiteral("Lorem ipsum is simply dummy text")));
    EXPECT_EQ(h.card->accessibleName(), QStringLiteral("Clipboard, 3 kept, last copied Text: ") + shown.front().text());
}

TEST(ClipboardWidget, CardShowsFourLinesEndingInAnEllipsis)
{
    const QFont font = kit::systemFont(24);
    // An empty line takes up one of the four, so "four" is the last to fit and gets the ellipsis
    // for the two left out.
    const QStringList lines =
        ClipboardWidget::cardLines(QStringLiteral("one\ntwo\n\nfour\nfive\nsix"), font, 400);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QString(),
                                  QStringLiteral("four\u2026")}));
    EXPECT_EQ(ClipboardWidget::cardLines(QStringLiteral("short"), font, 400), QStringList{QStringLiteral("short")});
    // A very long single line is laid out only as far as four lines reach.
    const QStringList wrapped = ClipboardWidget::cardLines(QString(200000, QLatin1Char('x')), font, 120);
    ASSERT_EQ(wrapped.size(), 4);
    EXPECT_TRUE(wrapped.back().endsWith(QChar(0x2026)));
}

TEST(ClipboardWidget, CurlLinesUpWithTheCutCorner)
{
    const QRectF sheet(0, 0, 100, 80);
    const QPainterPath path = ClipboardWidget::curledSheet(sheet, 7, 26);
    // A curl of 26 on a 100 by 80 sheet starts at 100 - 26 = 74 and 80 - 26 = 54.
    const QRectF curl(74, 54, 26, 26);
    EXPECT_FALSE(path.contains(QPointF(99, 79)));
    EXPECT_TRUE(path.contains(QPointF(50, 40)));
    const QPainterPath crease = ClipboardWidget::crease(curl);
    EXPECT_EQ(crease.elementAt(0), QPointF(74, 80));
    EXPECT_EQ(crease.elementAt(1), QPointF(100, 54));
    // The crease runs along x + y = 154. This point sums to 158, just past it, so it lies in the
    // corner cut from the sheet.
    EXPECT_TRUE(ClipboardWidget::curlCorner(curl).contains(QPointF(88, 70)));
}

TEST(ClipboardWidget, APaperChangeReachesTheNewPaper)
{
    ClipboardCardHarness h;
    h.copy(QStringLiteral("x"));
    // A point on the top sheet, under no text.
    const QPoint onSheet(h.card->width() / 2, h.card->height() - qRound(60 * ViewEnvironment::of(h.card).dockScale));
    const QColor white = h.render().pixelColor(onSheet);
    {
        FinishedAnimations finished;
        h.store.store->setClipboardPaperIndex(0);
        // Renders again on each try, because the new paper need not show in the first image after
        // the store changes.
        QTRY_VERIFY(h.render().pixelColor(onSheet) != white);
    }
    const QColor yellow = h.render().pixelColor(onSheet);
    EXPECT_GT(yellow.red(), yellow.blue());
}
