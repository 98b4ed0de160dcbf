/*
 * Drives the dock's sticky card against a real store and checks what it paints. A change goes into
 * the store or onto the window's theme and scale, and the next picture or recorded text must show
 * it without the test refreshing the card. Covered are which sticky is picked, how a long text is
 * broken into lines and cut, and that text kept between paints is not stale. Pictures are compared
 * as whole images, so two cards that should look alike need the same size, theme and scale.
 */
#include "features/stickies/StickyWidget.h"

#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"
#include "store/model/DockTheme.h"
#include "support/StoreFixtures.h"
#include "support/TestFonts.h"
#include "support/TextRecorder.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// One card in a shown window, over a store of its own. The store is declared before the window and
// so is destroyed after it.
struct StickyCardHarness {
    StickyCardHarness()
    {
        // Set on the window before the card is made under it, so the size hint is taken with the
        // scale in place.
        ViewEnvironment::setDockScale(&window, 0.5);
        card = new StickyWidget(*harness.store, [this] { ++opened; }, &window);
        card->setGeometry(QRect(QPoint(20, 20), card->sizeHint()));
        window.resize(card->width() + 40, card->height() + 40);
        window.show();
    }
    ~StickyCardHarness()
    {
        // Deleted while the store, the window and the counter its callback uses still exist. A
        // deleted child leaves its parent's list, so the window does not delete it again.
        delete card;
    }

    QImage picture() const { return card->grab().toImage(); }

    StoreHarness harness;
    QWidget window;
    StickyWidget* card = nullptr;
    int opened = 0;
};

} // namespace

TEST(StickyWidget, ShowsThePinnedOrTheLatestStickyWithText)
{
    StickyCardHarness shown;
    AppStore& store = *shown.harness.store;
    EXPECT_FALSE(shown.card->showsSticky());
    const QImage empty = shown.picture();

    // Stickies without text and none pinned: still the empty state.
    const QUuid first = store.addSticky(QString(), std::nullopt);
    const QUuid second = store.addSticky(QString(), std::nullopt);
    // An empty sticky that is pinned does show its paper, as checked below, so this toggle takes a
    // pin away.
    store.togglePinnedSticky(second);
    EXPECT_FALSE(shown.card->showsSticky());
    EXPECT_EQ(shown.picture(), empty);

    // A pinned sticky with an empty text shows its paper alone.
    store.togglePinnedSticky(first);
    EXPECT_TRUE(shown.card->showsSticky());
    EXPECT_EQ(shown.card->shownText(), "");
    EXPECT_NE(shown.picture(), empty);

    // Unpinned, the latest with text.
    store.togglePinnedSticky(first);
    shown.harness.clock.advance(5);
    // Only this sticky has a text, so it is the one shown now that nothing is pinned.
    store.updateSticky(second, QStringLiteral("latest"), std::nullopt, std::nullopt);
    EXPECT_EQ(shown.card->shownText(), "latest");
    const QImage plain = shown.picture();
    // The text and paper are passed as nullopt, so a changed picture can only come from the runs,
    // which make "lat" bold.
    store.updateSticky(second, std::nullopt, std::nullopt, QList<StickyRun>{{3, true, false, false}});
    EXPECT_NE(shown.picture(), plain) << "the bold run shows on the card";

    QTest::mouseClick(shown.card, Qt::LeftButton, {}, shown.card->rect().center());
    QTest::mouseClick(shown.card, Qt::RightButton, {}, shown.card->rect().center());
    // Either mouse button opens the sticky, once for each click.
    EXPECT_EQ(shown.opened, 2);
}

// The card shows whole lines only, as many as fit up to six, the last ending in "…" when text
// is left; in every look, at small and large dock scales, in each face Linux gives the program.
TEST(StickyWidget, ShowsWholeLinesAndEndsTheLastInAnEllipsis)
{
    PELLORIN_IN_EACH_SYSTEM_FACE();
    const QString words = QStringLiteral("Buy milk and bread on the way home, then call the plumber about the "
                                         "kitchen tap, water the plants, pay the gas bill and book the dentist "
                                         "for the week after next before the end of the month");
    const QString shortText = QStringLiteral("Call Anna");
    for (const QString& text : {words, shortText}) {
        for (const DockTheme theme : allCases<DockTheme>()) {
            for (const double scale : {0.35, 0.375, 0.8}) {
                StickyCardHarness shown;
                ViewEnvironment::setDockTheme(&shown.window, theme);
                ViewEnvironment::setDockScale(&shown.window, scale);
                // The scale has changed since the harness sized the card, so the size is taken
                // again.
                shown.card->resize(shown.card->sizeHint());
                AppStore& store = *shown.harness.store;
                // Whether the toggle pins or unpins it, this is the store's only sticky and it has
                // a text, so the card shows it.
                store.togglePinnedSticky(store.addSticky(text, std::nullopt));
                // The text area is the card less a margin of 20 units times the scale, which makes
                // 7 pixels at 0.35 and 16 at 0.8. The checks below allow half a pixel for
                // rounding.
                const QRectF content = shown.card->cardRect().adjusted(20 * scale, 20 * scale, -20 * scale, -20 * scale);
                QStringList lines;
                for (const PaintedText& painted : TextRecorder::of(*shown.card)) {
                    lines << painted.text;
                    EXPECT_GE(painted.box().top(), content.top() - 0.5);
                    EXPECT_LE(painted.box().bottom(), content.bottom() + 0.5) << painted.text.toStdString() << " at " << scale;
                    EXPECT_LE(painted.box().right(), content.right() + 0.5) << painted.text.toStdString() << " at " << scale;
                }
                // Joining with spaces and then collapsing them makes the text comparable wherever
                // the lines were broken, and whether or not a line kept its trailing space.
                const QString shownText = lines.join(QLatin1Char(' ')).simplified();
                ASSERT_FALSE(lines.isEmpty());
                EXPECT_LE(lines.size(), 6);
                if (text == shortText) {
                    EXPECT_EQ(shownText, text);
                } else {
                    ASSERT_TRUE(shownText.endsWith(QChar(0x2026))) << shownText.toStdString();
                    // Without the ellipsis, what is left must be an unbroken start of the text, so
                    // no word may be lost between two lines.
                    EXPECT_TRUE(text.startsWith(shownText.chopped(1))) << shownText.toStdString();
                }
            }
        }
    }
}

// The card keeps its laid-out text between paints: after each change of the sticky, the look,
// the dock scale or the card's size it draws what a card made afresh draws.
TEST(StickyWidget, KeptTextFollowsTheStickyTheLookTheScaleAndTheSize)
{
    StickyCardHarness kept;
    AppStore& store = *kept.harness.store;
    const QUuid id = store.addSticky(QStringLiteral("Water the plants and call the plumber"), std::nullopt);
    store.togglePinnedSticky(id);
    // Builds a second card over its own store with the same theme, scale, size, text, paper and
    // runs, so its picture cannot come from anything the first card has kept.
    const auto fresh = [&] {
        StickyCardHarness made;
        const EnvironmentValues environment = ViewEnvironment::of(kept.card);
        ViewEnvironment::setDockTheme(&made.window, environment.dockTheme);
        ViewEnvironment::setDockScale(&made.window, environment.dockScale);
        // Takes the kept card's actual size, not the size hint, because the last change makes the
        // card taller than it was.
        made.card->resize(kept.card->size());
        made.harness.store->togglePinnedSticky(made.harness.store->addSticky(
            store.state().stickies.front().text, store.state().stickies.front().colorIndex));
        // The runs need a call of their own, as addSticky() is given only the text and the paper.
        // The id is read from the new store, where the sticky was added afresh.
        made.harness.store->updateSticky(made.harness.store->state().stickies.front().id, std::nullopt, std::nullopt,
                                         store.state().stickies.front().runs);
        return made.picture();
    };
    // Painting once before any change gives the card a laid-out text to keep, which the changes
    // then have to replace.
    QImage before = kept.picture();
    // The changes build on one another: the bold run falls on "Buy" of the text set before it, and
    // the later steps keep both. The order therefore decides what each picture shows.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"text", [&] { store.updateSticky(id, QStringLiteral("Buy bread"), std::nullopt, std::nullopt); }},
        {"runs", [&] { store.updateSticky(id, std::nullopt, std::nullopt, QList<StickyRun>{{3, true, false, false}}); }},
        {"paper", [&] { store.updateSticky(id, std::nullopt, 3, std::nullopt); }},
        {"look", [&] { ViewEnvironment::setDockTheme(&kept.window, DockTheme::light); }},
        {"scale", [&] { ViewEnvironment::setDockScale(&kept.window, 0.8); }},
        {"size", [&] { kept.card->resize(kept.card->size() + QSize(0, 40)); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        const QImage after = kept.picture();
        // Proves that the change can be seen at all; without it, a change that altered nothing
        // would pass the comparison with the fresh card too.
        EXPECT_NE(after, before) << name;
        EXPECT_EQ(after, fresh()) << name;
        before = after;
    }
}
