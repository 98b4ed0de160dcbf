/*
 * Checks how AppStore takes writes to its appearance settings: a value is clamped, rounded or
 * refused first, and what is left counts as a change when it differs from the stored one. The
 * tests build a StoreHarness, seed it with a whole-state write where the defaults do not fit, open
 * a ChangeProbe, make the call, then ask the probe for one change or none and read the stored
 * value back. Seeding has to come before the probe, because it is a write of its own. The last two
 * tests follow the theme from the stored choice to the resolved look and its signal.
 */
#include "store/AppStore.h"

#include "support/ChangeProbe.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Edits a copy of the state and writes it back whole with setState. This goes round the one-field
// setters, so a test can reach in one step a combination that would take them several calls.
void setAppearance(StoreHarness& harness, const std::function<void(AppearanceSettings&)>& change)
{
    AppState state = harness.store->state();
    change(state.appearance);
    harness.store->setState(state);
}

// Hands out a reference, so a test that compares before and after has to copy the result into a
// value first.
const AppearanceSettings& appearance(const StoreHarness& harness)
{
    return harness.store->state().appearance;
}

} // namespace

// The three blocks of a row share one harness and build on each other: the default again, a new
// value, then that new value again.
TEST(AppStoreAppearance, OneFieldSettersStoreANewValueAndIgnoreTheStoredOne)
{
    struct Row {
        std::string name;
        std::function<void(AppStore&)> setStored; // the default value again
        std::function<void(AppStore&)> setNew;
        // A predicate instead of an expected value, so fields of different types fit in one table.
        std::function<bool(const AppearanceSettings&)> holdsNew;
    };
    // A row's first setter must repeat what a fresh harness holds, so a changed default in the app
    // has to be changed here too. The new values avoid the setters' other rules: 0.5 lies inside
    // the scale's range, -40 is already whole, and showsDockIcon goes from off to on, which is not
    // refused.
    const std::vector<Row> rows{
        {"flyoutSize", [](AppStore& s) { s.setFlyoutSize(FlyoutSize::regular); },
         [](AppStore& s) { s.setFlyoutSize(FlyoutSize::wide); },
         [](const AppearanceSettings& a) { return a.flyoutSize == FlyoutSize::wide; }},
        {"stickyLayout", [](AppStore& s) { s.setStickyLayout(StickyLayout::sheet); },
         [](AppStore& s) { s.setStickyLayout(StickyLayout::wall); },
         [](const AppearanceSettings& a) { return a.stickyLayout == StickyLayout::wall; }},
        {"taskLayout", [](AppStore& s) { s.setTaskLayout(TaskLayout::list); },
         [](AppStore& s) { s.setTaskLayout(TaskLayout::board); },
         [](const AppearanceSettings& a) { return a.taskLayout == TaskLayout::board; }},
        {"taskCalendarOpen", [](AppStore& s) { s.setTaskCalendarOpen(false); },
         [](AppStore& s) { s.setTaskCalendarOpen(true); },
         [](const AppearanceSettings& a) { return a.taskCalendarOpen; }},
        {"hydrationHistoryOpen", [](AppStore& s) { s.setHydrationHistoryOpen(false); },
         [](AppStore& s) { s.setHydrationHistoryOpen(true); },
         [](const AppearanceSettings& a) { return a.hydrationHistoryOpen; }},
        {"theme", [](AppStore& s) { s.setTheme(ThemeChoice::dark); },
         [](AppStore& s) { s.setTheme(ThemeChoice::flatGlass); },
         [](const AppearanceSettings& a) { return a.theme == ThemeChoice::flatGlass; }},
        {"dockFont", [](AppStore& s) { s.setDockFont(DockFont::plexMono); },
         [](AppStore& s) { s.setDockFont(DockFont::system); },
         [](const AppearanceSettings& a) { return a.dockFont == DockFont::system; }},
        {"dockEdge", [](AppStore& s) { s.setDockEdge(DockEdge::left); },
         [](AppStore& s) { s.setDockEdge(DockEdge::right); },
         [](const AppearanceSettings& a) { return a.dockEdge == DockEdge::right; }},
        {"autoHidesDock", [](AppStore& s) { s.setAutoHidesDock(false); },
         [](AppStore& s) { s.setAutoHidesDock(true); },
         [](const AppearanceSettings& a) { return a.autoHidesDock; }},
        {"floatsAboveWindows", [](AppStore& s) { s.setFloatsAboveWindows(false); },
         [](AppStore& s) { s.setFloatsAboveWindows(true); },
         [](const AppearanceSettings& a) { return a.floatsAboveWindows; }},
        {"optionDragMovesDock", [](AppStore& s) { s.setOptionDragMovesDock(true); },
         [](AppStore& s) { s.setOptionDragMovesDock(false); },
         [](const AppearanceSettings& a) { return !a.optionDragMovesDock; }},
        {"dockScale", [](AppStore& s) { s.setDockScale(0.375); }, [](AppStore& s) { s.setDockScale(0.5); },
         [](const AppearanceSettings& a) { return a.dockScale == 0.5; }},
        {"dockOffset", [](AppStore& s) { s.setDockOffset(0); }, [](AppStore& s) { s.setDockOffset(-40); },
         [](const AppearanceSettings& a) { return a.dockOffset == -40; }},
        {"showsDockIcon", [](AppStore& s) { s.setShowsDockIcon(false); },
         [](AppStore& s) { s.setShowsDockIcon(true); },
         [](const AppearanceSettings& a) { return a.showsDockIcon; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreHarness harness;
        const AppearanceSettings before = appearance(harness);
        {
            // A probe lives in a block of its own so that it judges a single call and not the ones
            // before it.
            ChangeProbe probe(harness);
            row.setStored(*harness.store);
            probe.expectUntouched();
            // The whole appearance is compared, which also catches a setter that writes a
            // neighbouring field.
            EXPECT_EQ(appearance(harness), before);
        }
        {
            ChangeProbe probe(harness);
            row.setNew(*harness.store);
            probe.expectOneChange();
            EXPECT_TRUE(row.holdsNew(appearance(harness)));
        }
        {
            // The repeated write shows that the comparison is with the value held now, not with
            // the default.
            ChangeProbe probe(harness);
            row.setNew(*harness.store);
            probe.expectUntouched();
        }
    }
}

// The scale is held between 0.35 and 0.8. A request of 1.0 is stored as 0.8 and one of 0.1 as
// 0.35, while 0.6 passes unaltered.
TEST(AppStoreAppearance, DockScaleIsClampedBeforeTheComparison)
{
    // NaN compares false with both bounds, so a plain pair of comparisons would let it through.
    // The table expects it to end at the lower bound, and the infinities at the bound on their
    // side.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double given;
        double stored;
    } rows[] = {{1.0, 0.8}, {0.1, 0.35}, {0.8, 0.8}, {0.6, 0.6}, {nan, 0.35}, {inf, 0.8}, {-inf, 0.35}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        StoreHarness harness;
        harness.store->setDockScale(row.given);
        EXPECT_EQ(appearance(harness).dockScale, row.stored);

        // A value that clamps to the stored scale is no change.
        ChangeProbe probe(harness);
        // Chooses a raw number that differs from the stored scale but clamps to it: 3.0 for 0.8
        // and -1.0 for 0.35. Comparing before clamping would take 3.0 against 0.8 for a change. A
        // scale inside the range, 0.6, is simply given again.
        harness.store->setDockScale(row.stored == 0.8 ? 3.0 : row.stored == 0.35 ? -1.0 : row.stored);
        probe.expectUntouched();
    }
}

// Offsets are stored as whole numbers. The halves tell the rounding modes apart: 12.5 gives 13
// where rounding to even would give 12, and -12.5 gives -13 where rounding up would give -12.
TEST(AppStoreAppearance, DockOffsetIsRoundedHalvesAwayFromZero)
{
    const struct {
        double given;
        double stored;
    } rows[] = {{12.5, 13}, {-12.5, -13}, {12.4, 12}, {-0.6, -1}, {250.49, 250}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        StoreHarness harness;
        harness.store->setDockOffset(row.given);
        EXPECT_EQ(appearance(harness).dockOffset, row.stored);

        ChangeProbe probe(harness);
        // Adding 0.3 to a whole number rounds back to it on both sides of zero: 13.3 gives 13 and
        // -12.7 gives -13. The rounded value is therefore what gets compared.
        harness.store->setDockOffset(row.stored + 0.3);
        probe.expectUntouched();
    }
}

TEST(AppStoreAppearance, AnOffsetThatIsNoNumberKeepsTheStoredOneAndTheStateStaysWritable)
{
    for (const double given : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(given);
        StoreHarness harness;
        // Starts from 30 and not from the default 0, so that falling back to 0 would show up as a
        // change.
        harness.store->setDockOffset(30);
        ChangeProbe probe(harness);
        harness.store->setDockOffset(given);
        probe.expectUntouched();
        EXPECT_EQ(appearance(harness).dockOffset, 30);
        // JSON has no number for NaN or infinity, so one of them in the state would stand in the
        // way of writing it out.
        EXPECT_NO_THROW(harness.store->state().toJson());
    }
}

// A position counts visible cards alone, with the moved card taken out first. Moving focus to 2
// leaves clock, habits and hydration visible, so it goes in before hydration, and the full order
// becomes notes, clock, habits, focus, hydration. Hidden notes stays ahead of clock throughout.
TEST(AppStoreAppearance, MoveCardLandsAtTheVisiblePositionAndHiddenCardsKeepTheirPlaces)
{
    using enum DockCard;
    // focus, notes, clock, habits, hydration with notes hidden; every other card hidden after them.
    const std::vector<DockCard> start{focus, notes, clock, habits, hydration};
    const auto prepare = [&](StoreHarness& harness) {
        setAppearance(harness, [&](AppearanceSettings& a) {
            // The five cards are a partial list; normalizedOrder completes it with the remaining
            // ones, which the test later expects untouched from index 5 on.
            a.cardOrder = normalizedOrder(start);
            // The default hidden set leaves just these five cards visible. Hiding notes as well
            // makes it four, so the valid positions are 0 to 3.
            a.hiddenCards = AppearanceSettings::defaultHiddenCards();
            a.hiddenCards.insert(notes);
        });
    };
    const struct {
        DockCard card;
        // Signed, because positions below zero are accepted and land at the front, as -3 does for
        // hydration.
        std::int64_t position;
        std::vector<DockCard> order; // the first five cards afterwards
    } rows[] = {
        {focus, 2, {notes, clock, habits, focus, hydration}},
        {focus, 40, {notes, clock, habits, hydration, focus}},
        {hydration, -3, {hydration, focus, notes, clock, habits}},
        {clock, 0, {clock, focus, notes, habits, hydration}},
        {habits, 1, {focus, notes, habits, clock, hydration}},
        {clock, 3, {focus, notes, habits, hydration, clock}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.card)) + " to " + std::to_string(row.position));
        StoreHarness harness;
        prepare(harness);
        const AppearanceSettings before = appearance(harness);
        ChangeProbe probe(harness);
        harness.store->moveCard(row.card, row.position);
        probe.expectOneChange();

        const std::vector<DockCard>& order = appearance(harness).cardOrder;
        // Sizes are asserted first: the three-iterator std::equal below reads as many cards from
        // the old order as the new one has left, and would run past its end if the old one were
        // shorter.
        ASSERT_EQ(order.size(), before.cardOrder.size());
        EXPECT_EQ(std::vector<DockCard>(order.begin(), order.begin() + 5), row.order);
        EXPECT_TRUE(std::equal(order.begin() + 5, order.end(), before.cardOrder.begin() + 5));
        EXPECT_EQ(appearance(harness).hiddenCards, before.hiddenCards);
        const std::vector<DockCard> visible = appearance(harness).visibleCards();
        // Applies the same limits to the requested position: 40 becomes 3, the last of the four
        // visible places, and -3 becomes 0.
        const auto landed = std::clamp<std::int64_t>(row.position, 0, 3);
        EXPECT_EQ(visible[static_cast<std::size_t>(landed)], row.card);
    }
}

// The comparison is made after clamping, so a request far outside the range is still no move when
// the card already stands at that end.
TEST(AppStoreAppearance, MovingAHiddenCardOrToItsOwnPositionChangesNothing)
{
    using enum DockCard;
    // The visible cards are focus, clock, habits and hydration at 0 to 3. Hence clock to 1 is its
    // own place, focus to -3 clamps to 0 and hydration to 99 clamps to 3. Notes and weather are
    // hidden, so no position moves them.
    const struct {
        DockCard card;
        std::int64_t position;
    } rows[] = {{notes, 0}, {weather, 2}, {focus, 0}, {focus, -3}, {clock, 1}, {hydration, 3}, {hydration, 99}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.card)) + " to " + std::to_string(row.position));
        StoreHarness harness;
        setAppearance(harness, [](AppearanceSettings& a) {
            a.cardOrder = normalizedOrder({focus, notes, clock, habits, hydration});
            a.hiddenCards = AppearanceSettings::defaultHiddenCards();
            a.hiddenCards.insert(notes);
        });
        const AppearanceSettings before = appearance(harness);
        ChangeProbe probe(harness);
        harness.store->moveCard(row.card, row.position);
        probe.expectUntouched();
        EXPECT_EQ(appearance(harness), before);
    }
}

// The blocks run on one harness and depend on their order, since a later one starts from the
// visible cards the earlier ones left.
TEST(AppStoreAppearance, HidingStopsAtOneVisibleCard)
{
    using enum DockCard;
    StoreHarness harness;
    setAppearance(harness, [](AppearanceSettings& a) {
        a.hiddenCards = AppearanceSettings::defaultHiddenCards();
        // Takes three from the five cards visible by default, which leaves clock and notes.
        a.hiddenCards.insert({focus, habits, hydration});
    });
    ASSERT_EQ(appearance(harness).visibleCards(), (std::vector<DockCard>{clock, notes}));
    const std::vector<DockCard> order = appearance(harness).cardOrder;

    {
        SCOPED_TRACE("two visible: hiding one leaves one");
        ChangeProbe probe(harness);
        harness.store->setCard(notes, false);
        probe.expectOneChange();
        EXPECT_EQ(appearance(harness).visibleCards(), std::vector<DockCard>{clock});
        EXPECT_EQ(appearance(harness).cardOrder, order);
    }
    // Clock is refused as the last visible card; notes and weather are hidden already, so there is
    // nothing to take away.
    for (const DockCard card : {clock, notes, weather}) {
        SCOPED_TRACE("one visible: hiding " + std::string(rawValue(card)) + " is refused");
        ChangeProbe probe(harness);
        harness.store->setCard(card, false);
        probe.expectUntouched();
        EXPECT_EQ(appearance(harness).visibleCards(), std::vector<DockCard>{clock});
    }
    {
        SCOPED_TRACE("showing a visible card");
        ChangeProbe probe(harness);
        harness.store->setCard(clock, true);
        probe.expectUntouched();
    }
    {
        SCOPED_TRACE("showing a hidden card puts it back at its place");
        ChangeProbe probe(harness);
        // Hiding a card leaves its slot in cardOrder alone. That is why focus returns in front of
        // clock and not at the end.
        harness.store->setCard(focus, true);
        probe.expectOneChange();
        EXPECT_EQ(appearance(harness).visibleCards(), (std::vector<DockCard>{focus, clock}));
        EXPECT_EQ(appearance(harness).cardOrder, order);
    }
    {
        SCOPED_TRACE("hiding a card that is hidden already");
        ChangeProbe probe(harness);
        // Two cards are visible again here, so the rule about the last card plays no part in this
        // result.
        harness.store->setCard(weather, false);
        probe.expectUntouched();
    }
}

TEST(AppStoreAppearance, ResetCardOrderRestoresTheDefaultOrderOnly)
{
    StoreHarness harness;
    {
        ChangeProbe probe(harness);
        harness.store->resetCardOrder();
        probe.expectUntouched();
    }
    // Both the order and the hidden set are moved off their defaults, so a reset that also cleared
    // the hidden set would be noticed.
    harness.store->moveCard(DockCard::notes, 0);
    harness.store->setCard(DockCard::weather, true);
    const std::set<DockCard> hidden = appearance(harness).hiddenCards;
    // Makes sure there is something to reset; otherwise the single change expected below could not
    // come about.
    ASSERT_NE(appearance(harness).cardOrder, defaultCardOrder());

    ChangeProbe probe(harness);
    harness.store->resetCardOrder();
    probe.expectOneChange();
    EXPECT_EQ(appearance(harness).cardOrder, defaultCardOrder());
    EXPECT_EQ(appearance(harness).hiddenCards, hidden);
}

// The settings handle, the menu-bar icon and the Dock icon are counted together, and a setter that
// would bring the count from one to zero is refused. The blocks share one harness and go from two
// ways on to one and back.
TEST(AppStoreAppearance, AWayBackInCanBeTurnedOffOnlyWhileAnotherIsOn)
{
    StoreHarness harness;
    setAppearance(harness, [](AppearanceSettings& a) {
        a.showsSettingsHandle = false;
        a.showsMenuBarIcon = true;
        a.showsDockIcon = true;
    });
    EXPECT_EQ(harness.store->waysBackInCount(), 2);
    {
        SCOPED_TRACE("two on: the Dock icon may go");
        ChangeProbe probe(harness);
        harness.store->setShowsDockIcon(false);
        probe.expectOneChange();
        EXPECT_FALSE(appearance(harness).showsDockIcon);
        EXPECT_EQ(harness.store->waysBackInCount(), 1);
    }
    {
        SCOPED_TRACE("one on: the menu-bar icon stays");
        ChangeProbe probe(harness);
        harness.store->setShowsMenuBarIcon(false);
        probe.expectUntouched();
        EXPECT_TRUE(appearance(harness).showsMenuBarIcon);
    }
    {
        SCOPED_TRACE("one on: turning off a way that is off is refused quietly too");
        ChangeProbe probe(harness);
        harness.store->setShowsSettingsHandle(false);
        probe.expectUntouched();
    }
    {
        SCOPED_TRACE("turning one on is never refused");
        ChangeProbe probe(harness);
        harness.store->setShowsSettingsHandle(true);
        probe.expectOneChange();
        EXPECT_EQ(harness.store->waysBackInCount(), 2);
    }
    {
        SCOPED_TRACE("two on again: the menu-bar icon may go");
        ChangeProbe probe(harness);
        // The same call was refused above. It passes now because the handle is on, which brings
        // the count from two to one.
        harness.store->setShowsMenuBarIcon(false);
        probe.expectOneChange();
        EXPECT_EQ(harness.store->waysBackInCount(), 1);
        EXPECT_TRUE(appearance(harness).showsSettingsHandle);
    }
}

// Of the choices, system alone gives different looks for a light and a dark desktop; the others
// must give the same look for both flags.
TEST(AppStoreAppearance, ThemeChoicesResolveToTheirLookAndSystemFollowsTheDesktop)
{
    const struct {
        ThemeChoice choice;
        DockTheme onLight;
        DockTheme onDark;
    } rows[] = {
        {ThemeChoice::system, DockTheme::light, DockTheme::dark},
        {ThemeChoice::light, DockTheme::light, DockTheme::light},
        {ThemeChoice::dark, DockTheme::dark, DockTheme::dark},
        {ThemeChoice::flat, DockTheme::flat, DockTheme::flat},
        {ThemeChoice::flatWhite, DockTheme::flatWhite, DockTheme::flatWhite},
        {ThemeChoice::glass, DockTheme::glass, DockTheme::glass},
        {ThemeChoice::flatGlass, DockTheme::flatGlass, DockTheme::flatGlass},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.choice)));
        EXPECT_EQ(AppStore::resolveTheme(row.choice, false), row.onLight);
        EXPECT_EQ(AppStore::resolveTheme(row.choice, true), row.onDark);
    }

    StoreHarness harness;
    harness.store->setTheme(ThemeChoice::system);
    EXPECT_EQ(harness.store->resolvedTheme(), DockTheme::light); // no appearance source yet
    bool dark = true;
    // The lambda captures the variable by reference, so flipping it is enough to turn the desktop,
    // with no second registration. The store has to ask the source again on each reading for the
    // next checks to hold.
    harness.store->setSystemIsDarkSource([&dark] { return dark; });
    EXPECT_EQ(harness.store->resolvedTheme(), DockTheme::dark);
    dark = false;
    EXPECT_EQ(harness.store->resolvedTheme(), DockTheme::light);
    harness.store->setTheme(ThemeChoice::glass);
    dark = true;
    EXPECT_EQ(harness.store->resolvedTheme(), DockTheme::glass);
}

namespace {

TEST(AppStoreAppearance, TheResolvedLookIsAnnouncedOnceForEachChange)
{
    StoreHarness harness;
    AppStore& store = *harness.store;
    bool dark = false;
    store.setSystemIsDarkSource([&] { return dark; });
    // Chosen before the spy is attached, so an announcement from this call is not counted.
    store.setTheme(ThemeChoice::system);
    QSignalSpy announced(&store, &AppStore::resolvedThemeChanged);

    // Under "system" the desktop's turn is announced, and only a real turn.
    dark = true;
    // The source holds only the answer; this call tells the store to look at it again and announce
    // a turn.
    store.systemAppearanceChanged();
    ASSERT_EQ(announced.count(), 1);
    // takeFirst also removes the recorded signal, so the count checked next starts at zero.
    EXPECT_EQ(announced.takeFirst().at(0).value<DockTheme>(), DockTheme::dark);
    // The desktop is still dark, so the look equals the one announced last and the call stays
    // silent.
    store.systemAppearanceChanged();
    EXPECT_EQ(announced.count(), 0);

    // A stored choice is announced when it changes the look, not for other changes.
    store.setTheme(ThemeChoice::light);
    // The look was dark through system, so choosing light alters it although the desktop has not
    // turned.
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.takeFirst().at(0).value<DockTheme>(), DockTheme::light);
    store.setShowsSettingsHandle(!store.state().appearance.showsSettingsHandle);
    EXPECT_EQ(announced.count(), 0);

    // A fixed look ignores the desktop.
    dark = false;
    store.systemAppearanceChanged();
    EXPECT_EQ(announced.count(), 0);
}

} // namespace
