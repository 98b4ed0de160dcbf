/*
 * Checks that a change in the store repaints the cards that show it and leaves the others alone.
 * The fixture shows one stack with all the store-driven cards, lets it come to rest and then
 * starts counting paint events per card. Each test changes the store, polls for a paint where one
 * is expected, and waits a fixed time before checking that the other counts have not moved. Counts
 * run on through a test and are not reset between steps.
 */
#include "dock/DockCardStack.h"
#include "dock/DockDropState.h"
#include "shell/CardSwitch.h"
#include "support/AnimationRest.h"
#include "support/StoreFixtures.h"
#include "support/WaitPast.h"

#include <QEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

namespace pellorin {
namespace {

// Counts the paints of each card widget itself.
class PaintCounter : public QObject {
public:
    std::map<QObject*, int> paints;

protected:
    // Returning false lets the event go on to the card, so counting does not alter the painting.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

// The cards whose content comes from the store alone (the device cards follow their monitors too).
const std::vector<DockCard> kStoreCards{DockCard::focus,    DockCard::clock,     DockCard::analogClock,
                                        DockCard::weather,  DockCard::worldClock, DockCard::habits,
                                        DockCard::notes,    DockCard::stickies,  DockCard::assets,
                                        DockCard::expenses, DockCard::privacy,   DockCard::clipboard};

class CardFollowingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<test::StoreHarness>(test::withCards(kStoreCards));
        auto* layout = new QVBoxLayout(&window);
        // The window owns the stack as its parent; the fixture's pointer is for access and must
        // not be deleted.
        stack = new DockCardStack(
            *harness->store, drop,
            [](AppStore& store, DockCard card, std::function<void()> open, QWidget* parent) {
                return makeCardView(store, card, std::move(open), parent);
            },
            {}, &window);
        layout->addWidget(stack);
        // Tall enough for every card.
        window.setFixedSize(200, 1200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(test::animationsAtRest());
        // Paints still queued from the first show are delivered here, before the filters go in, so
        // that each count starts from zero.
        QCoreApplication::processEvents();
        for (const DockCard card : kStoreCards)
            stack->cardView(card)->installEventFilter(&counter);
    }

    // A card not painted yet has no entry, and the map's index operator then makes one with 0.
    int paints(DockCard card) { return counter.paints[stack->cardView(card)]; }

    std::unique_ptr<test::StoreHarness> harness;
    DockDropState drop;
    QWidget window;
    DockCardStack* stack = nullptr;
    PaintCounter counter;
};

TEST_F(CardFollowingTest, AChangeNoCardShowsRepaintsNoCardAndACardsOwnChangeRepaintsItAlone)
{
    AppStore& store = *harness->store;
    store.markReleaseNotesSeen(QStringLiteral("9.9"));
    store.setTaskCalendarOpen(true);
    // A paint that should not come cannot be polled for, so the test gives it time to arrive.
    test::waitPast(100);
    for (const DockCard card : kStoreCards) {
        EXPECT_EQ(paints(card), 0) << rawValue(card);
    }

    store.addAsset(QStringLiteral("Savings"), *Decimal::fromText("1200"));
    QTRY_VERIFY(paints(DockCard::assets) > 0);
    ASSERT_TRUE(test::animationsAtRest());
    test::waitPast(50);
    for (const DockCard card : kStoreCards) {
        if (card != DockCard::assets) {
            EXPECT_EQ(paints(card), 0) << rawValue(card);
        }
    }
}

TEST_F(CardFollowingTest, ANoteAddedRepaintsTheNotesCardAndATickTheClockButNeitherTheOthers)
{
    harness->store->addNote(QStringLiteral("Call back about the invoice"), QString());
    QTRY_VERIFY(paints(DockCard::notes) > 0);
    ASSERT_TRUE(test::animationsAtRest());
    test::waitPast(50);
    for (const DockCard card : {DockCard::focus, DockCard::clock, DockCard::stickies, DockCard::expenses})
        EXPECT_EQ(paints(card), 0) << rawValue(card);

    // The notes card has been painted already, so from here on its count is compared with this
    // value and not with zero.
    const int notes = paints(DockCard::notes);
    // A full 60 seconds moves the clock into the next minute whatever second it started at. The
    // clock is the harness's own, so the store notices when tick is called.
    harness->clock.now = harness->clock.now.addingSeconds(60);
    harness->store->tick();
    QTRY_VERIFY(paints(DockCard::clock) > 0);
    test::waitPast(50);
    EXPECT_EQ(paints(DockCard::notes), notes);
    EXPECT_EQ(paints(DockCard::assets), 0);
}

TEST_F(CardFollowingTest, TheExpensesCardFollowsItsRecentEntriesAlone)
{
    AppStore& store = *harness->store;
    // An entry from last year changes none of the card's figures.
    store.addExpense(*Decimal::fromText("12"), ExpenseCategory::food, std::nullopt,
                     harness->clock.now.addingSeconds(-300.0 * 86400));
    test::waitPast(50);
    EXPECT_EQ(paints(DockCard::expenses), 0);

    // Same amount and category as before, but with no date given, so the date is what makes the
    // difference between a repaint and none.
    store.addExpense(*Decimal::fromText("12"), ExpenseCategory::food, std::nullopt, std::nullopt);
    QTRY_VERIFY(paints(DockCard::expenses) > 0);
}

} // namespace
} // namespace pellorin
