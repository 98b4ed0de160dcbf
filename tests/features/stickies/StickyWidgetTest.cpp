#include "features/stickies/StickyWidget.h"

#include "dock/ViewEnvironment.h"
#include "support/StoreFixtures.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

struct StickyCardHarness {
    StickyCardHarness()
    {
        ViewEnvironment::setDockScale(&window, 0.5);
        card = new StickyWidget(*harness.store, [this] { ++opened; }, &window);
        card->setGeometry(QRect(QPoint(20, 20), card->sizeHint()));
        window.resize(card->width() + 40, card->height() + 40);
        window.show();
    }
    ~StickyCardHarness()
    {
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
    store.updateSticky(second, QStringLiteral("latest"), std::nullopt, std::nullopt);
    EXPECT_EQ(shown.card->shownText(), "latest");
    const QImage plain = shown.picture();
    store.updateSticky(second, std::nullopt, std::nullopt, std::vector<StickyRun>{{3, true, false, false}});
    EXPECT_NE(shown.picture(), plain) << "the bold run shows on the card";

    QTest::mouseClick(shown.card, Qt::LeftButton, {}, shown.card->rect().center());
    QTest::mouseClick(shown.card, Qt::RightButton, {}, shown.card->rect().center());
    EXPECT_EQ(shown.opened, 2);
}
