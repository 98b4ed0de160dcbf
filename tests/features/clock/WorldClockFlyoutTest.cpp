/*
 * Runs the world clock flyout on an active window with its own search and follows the list of
 * cities from the store to the rows and back. Typing goes through the real editor into the search,
 * whose results become rows; Return, a click on a result or addCity() then change the stored
 * zones, and the field and the search are emptied. Row buttons and moveCity() reorder the same
 * list while the row widgets are kept. The last tests check the order assistive technology reads
 * and which changes call for a new layout.
 */
#include "ClockFixtures.h"

#include "features/clock/ClockFigures.h"
#include "features/clock/WorldClockFlyout.h"
#include "features/clock/WorldClockRows.h"
#include "features/clock/WorldClockSearch.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/MinutesStepper.h"
#include "flyout/RelayoutTrigger.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace pellorin;
using namespace pellorin::test;
using Zones = std::vector<QString>;

namespace {

// Eight distinct zones fill the list to its limit, the state in which the field gives way to the
// caption.
const Zones kEight{"Asia/Tokyo",   "America/New_York", "Europe/London",    "Asia/Kolkata",
                   "Asia/Kathmandu", "America/St_Johns", "Australia/Sydney", "America/Argentina/Buenos_Aires"};

// The flyout over the clocks' world with a search of its own, on an active window.
struct ShownWorldFlyout {
    explicit ShownWorldFlyout(Zones zones)
    {
        // The list is stored before the flyout is built, so the first layout already has its rows.
        // In the lambda, zones is the constructor's parameter, which hides the method of that
        // name; it is moved out, so the edit has to run exactly once.
        world.edit([&](AppState& s) { s.worldClock.zones = std::move(zones); });
        auto* layout = new QVBoxLayout(&world.window);
        flyout = new WorldClockFlyout(world.app(), search, &world.window);
        layout->addWidget(flyout);
        world.window.show();
        // Qt gives keyboard focus to widgets of the active window, so type() depends on this
        // activation. The events still queued are handled afterwards, before a test reads sizes or
        // positions.
        world.window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&world.window));
        QCoreApplication::processEvents();
    }
    // Members are destroyed in reverse order, search before world. Left to its parent window, the
    // flyout would go with the world and outlive the search it was given, so it is deleted first;
    // Qt then takes it off the window's list of children.
    ~ShownWorldFlyout() { delete flyout; }

    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(flyout->field()->editor()); }
    // The keys arrive one at a time and add to the text already there, so typing "z" and later
    // "urich" leaves "zurich". Clear the editor first to start afresh.
    void type(const QString& text)
    {
        editor()->setFocus();
        QTest::keyClicks(editor(), text);
    }
    void pressReturn() { QTest::keyClick(editor(), Qt::Key_Return); }
    Zones zones() const { return world.state().worldClock.zones; }
    // Asks the flyout's own list of shown items rather than isVisible(), so the answer is about
    // what the flyout lays out.
    bool shows(QWidget* widget) const
    {
        const std::vector<QWidget*> items = flyout->shownItems();
        return std::find(items.begin(), items.end(), widget) != items.end();
    }
    std::vector<QString> rowIds() const
    {
        std::vector<QString> ids;
        for (WorldClockCityRow* row : flyout->cityRows())
            ids.push_back(row->id());
        return ids;
    }

    ClockWorld world;
    WorldClockSearch search;
    WorldClockFlyout* flyout = nullptr;
};

// Needs a button that is showing. A city row shows its buttons under hover, so the tests hover the
// row before they call this; a hidden button ends the helper but not the test.
void clickButton(QAbstractButton* button)
{
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

TEST(WorldClockFlyout, ListsTheCitiesInTwoSections)
{
    {
        // Each block has a flyout and a window of its own, gone before the next block begins.
        ShownWorldFlyout shown({});
        EXPECT_TRUE(shown.shows(shown.flyout->emptyCaption()));
        EXPECT_TRUE(shown.shows(shown.flyout->field()));
        EXPECT_FALSE(shown.shows(shown.flyout->onCardTitle()));
        EXPECT_EQ(shown.flyout->header()->trailing(), QStringLiteral("Berlin · CET"));
    }
    {
        ShownWorldFlyout shown({"Asia/Tokyo"});
        EXPECT_TRUE(shown.shows(shown.flyout->onCardTitle()));
        EXPECT_FALSE(shown.shows(shown.flyout->inListTitle()));
        WorldClockCityRow* row = shown.flyout->cityRows().at(0);
        EXPECT_TRUE(row->isSelected());
        // A single city is both first and last, so it can move neither way.
        EXPECT_FALSE(row->upButton()->isEnabled());
        EXPECT_FALSE(row->downButton()->isEnabled());
        // The world stands at 21:05 in Berlin, which is 20:05 UTC in winter. Tokyo is nine hours
        // ahead of UTC, so it shows 5:05 on the next day, eight hours ahead of Berlin.
        EXPECT_EQ(row->offsetText(), QStringLiteral("+8h · Tomorrow"));
        EXPECT_EQ(row->figures().time(), QStringLiteral("5:05"));
        EXPECT_EQ(row->figures().meridiem(), QStringLiteral("AM"));
        EXPECT_EQ(row->accessibleName(), QStringLiteral("Tokyo, 5:05 AM"));
    }
    {
        ShownWorldFlyout shown({"Asia/Tokyo", "Europe/Paris", "Asia/Kathmandu"});
        const std::vector<WorldClockCityRow*> rows = shown.flyout->cityRows();
        EXPECT_TRUE(shown.shows(shown.flyout->inListTitle()));
        // The first two cities are on the card and count as selected; the third opens the section
        // under the second title.
        EXPECT_TRUE(rows[1]->isSelected());
        EXPECT_FALSE(rows[2]->isSelected());
        EXPECT_TRUE(rows[2]->upButton()->isEnabled());
        EXPECT_FALSE(rows[2]->downButton()->isEnabled());
        const std::vector<QWidget*> items = shown.flyout->shownItems();
        // Gives the place in display order, or items.size() for a widget that is not in the list.
        const auto at = [&](QWidget* w) { return std::find(items.begin(), items.end(), w) - items.begin(); };
        EXPECT_LT(at(rows[1]), at(shown.flyout->inListTitle()));
        EXPECT_GT(at(rows[2]), at(shown.flyout->inListTitle()));
    }
    {
        ShownWorldFlyout shown(kEight);
        EXPECT_FALSE(shown.shows(shown.flyout->field()));
        EXPECT_TRUE(shown.shows(shown.flyout->fullCaption()));
        EXPECT_EQ(shown.flyout->fullCaption()->text(),
                  QStringLiteral("The list holds 8 cities. Remove one to add another."));
        // Removing one of eight brings the field back, empty.
        shown.flyout->cityRows().at(7)->setHovered(true);
        // The hover set just before brings up the remove button that is clicked here.
        clickButton(shown.flyout->cityRows().at(7)->removeButton());
        EXPECT_EQ(shown.zones().size(), 7u);
        EXPECT_TRUE(shown.shows(shown.flyout->field()));
        EXPECT_TRUE(shown.flyout->field()->text().isEmpty());
    }
}

TEST(WorldClockFlyout, TypingSearchesAndAddingEmptiesTheSearch)
{
    ShownWorldFlyout shown({"Asia/Tokyo"});
    // Kept from the time with one city, to compare with the height once a second one has been
    // added.
    const int height = shown.flyout->sizeHint().height();
    shown.type(QStringLiteral("zur"));
    EXPECT_EQ(shown.search.query(), QStringLiteral("zur"));
    ASSERT_FALSE(shown.flyout->resultRows().empty());
    EXPECT_EQ(shown.flyout->resultRows().front()->id(), QStringLiteral("Europe/Zurich"));
    // Zurich shares Berlin's offset, so it shows the world's 21:05 in twelve-hour form.
    EXPECT_EQ(shown.flyout->resultRows().front()->timeText(), QStringLiteral("9:05 PM"));

    // Return adds the first result and empties the field.
    shown.pressReturn();
    EXPECT_EQ(shown.zones(), (Zones{"Asia/Tokyo", "Europe/Zurich"}));
    EXPECT_TRUE(shown.search.query().isEmpty());
    EXPECT_TRUE(shown.search.results().empty());
    EXPECT_TRUE(shown.flyout->field()->text().isEmpty());
    EXPECT_TRUE(shown.flyout->resultRows().empty());
    EXPECT_EQ(shown.rowIds(), (Zones{"Asia/Tokyo", "Europe/Zurich"}));
    // The flyout asks for the room of the new row.
    EXPECT_GT(shown.flyout->sizeHint().height(), height);

    // A click on a result adds it.
    shown.type(QStringLiteral("kathm"));
    // An assertion rather than an expectation, because front() on an empty vector below would be
    // undefined.
    ASSERT_EQ(shown.flyout->resultRows().size(), 1u);
    QTest::mouseClick(shown.flyout->resultRows().front(), Qt::LeftButton);
    EXPECT_EQ(shown.zones().back(), QStringLiteral("Asia/Kathmandu"));
    EXPECT_TRUE(shown.flyout->field()->text().isEmpty());

    // Without results Return keeps the text; a name only of listed cities shows the caption.
    shown.type(QStringLiteral("zurich"));
    // Zurich was added above, and listed cities are left out of the results. The query is not
    // blank and nothing is left to offer, which is the case the caption is for.
    EXPECT_TRUE(shown.search.results().empty());
    EXPECT_TRUE(shown.shows(shown.flyout->noMatchCaption()));
    shown.pressReturn();
    // Still Tokyo, Zurich and Kathmandu: Return had no first result to add.
    EXPECT_EQ(shown.zones().size(), 3u);
    EXPECT_EQ(shown.flyout->field()->text(), QStringLiteral("zurich"));

    // Spaces only show neither caption nor results.
    shown.editor()->clear();
    // The editor was cleared first because type() would otherwise append the spaces to "zurich".
    shown.type(QStringLiteral("   "));
    EXPECT_FALSE(shown.shows(shown.flyout->noMatchCaption()));
    EXPECT_TRUE(shown.flyout->resultRows().empty());
}

TEST(WorldClockFlyout, ARefusedAddAndClosingEmptyTheSearchToo)
{
    ShownWorldFlyout shown({"Asia/Tokyo", "Europe/Paris"});
    shown.type(QStringLiteral("tok"));
    // Writes out whatever save is still waiting, so that a pending save seen below could come from
    // addCity() alone. The spy is made after this for the same reason.
    shown.world.app().flushPendingSave();
    QSignalSpy writes(&shown.world.app(), &AppStore::stateChanged);
    // Tokyo is already listed, so the add is refused and nothing is written, yet the query and the
    // field are emptied just as after a successful add.
    shown.flyout->addCity(QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(shown.world.app().hasPendingSave());
    EXPECT_TRUE(shown.search.query().isEmpty());
    EXPECT_TRUE(shown.flyout->field()->text().isEmpty());

    shown.type(QStringLiteral("lond"));
    EXPECT_FALSE(shown.search.results().empty());
    // Hiding the window stands for closing the flyout. The flyout object lives on, so the search
    // has to be cleared by the hiding and not by a destructor.
    shown.world.window.hide();
    EXPECT_TRUE(shown.search.query().isEmpty());
    EXPECT_TRUE(shown.search.results().empty());
}

TEST(WorldClockFlyout, RowButtonsMoveAndRemoveCitiesAndRowsKeepTheirIdentity)
{
    ShownWorldFlyout shown({"Asia/Tokyo", "Europe/Paris", "Asia/Kathmandu"});
    // These pointers are compared with the rows after each change: a move must carry the same
    // widget to its new place instead of building another, or the glide and the hover would have
    // nothing to follow.
    const std::vector<WorldClockCityRow*> before = shown.flyout->cityRows();
    WorldClockCityRow* third = before[2];
    WorldClockCityRow* paris = before[1];
    EXPECT_FALSE(third->upButton()->isVisible());
    // The pointer comes to rest over the third row.
    QTest::mouseMove(third, QPoint(20, third->height() / 2));
    ASSERT_TRUE(third->isHovered());
    // A city row takes its hovered look, and its buttons, at once: no animation, no effect.
    EXPECT_EQ(third->hoverProgress(), 1);
    for (FlyoutIconButton* button : {third->upButton(), third->downButton(), third->removeButton()}) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->graphicsEffect(), nullptr);
        EXPECT_EQ(button->outerOpacity(), 1);
        EXPECT_EQ(button->outerScale(), 1);
        EXPECT_EQ(button->outerOffset(), QPointF());
    }

    // Up from "In this list" onto the card: the row glides up to its new place, away from the
    // pointer, which stands still; the hover stays with the pointer, over the row that glided
    // down under it.
    const int wasAt = third->y();
    const int secondAt = paris->y();
    clickButton(third->upButton());
    // Read before the event loop runs again: the row must start from where it stood and not jump.
    // QTRY_COMPARE below keeps handling events until the glide has arrived or its time is up.
    EXPECT_EQ(third->y(), wasAt);
    QTRY_COMPARE(third->y(), secondAt);
    QTRY_COMPARE(paris->y(), wasAt);
    // Up is a move by -1, so Kathmandu at index 2 changes places with Paris at index 1.
    EXPECT_EQ(shown.zones(), (Zones{"Asia/Tokyo", "Asia/Kathmandu", "Europe/Paris"}));
    EXPECT_EQ(shown.flyout->cityRows().at(1), third);
    // Index 1 is the last place on the card, so the two rows swap their selected look along with
    // their places.
    EXPECT_TRUE(third->isSelected());
    EXPECT_FALSE(paris->isSelected());
    EXPECT_FALSE(third->isHovered());
    EXPECT_FALSE(third->upButton()->isVisible());
    EXPECT_TRUE(paris->isHovered());
    EXPECT_TRUE(paris->upButton()->isVisible());

    // Down at the end stores nothing; the first city removed gives its place to the next.
    {
        ChangeProbe probe(shown.world.store);
        // Paris is at index 2 of three, so a step of 1 would leave the list.
        shown.flyout->moveCity(QStringLiteral("Europe/Paris"), 1);
        probe.expectUntouched();
    }
    before[0]->setHovered(true);
    clickButton(before[0]->removeButton());
    EXPECT_EQ(shown.zones(), (Zones{"Asia/Kathmandu", "Europe/Paris"}));
    EXPECT_EQ(shown.rowIds(), (Zones{"Asia/Kathmandu", "Europe/Paris"}));
    // Two cities remain and both fit on the card. Paris moves up from index 2 to 1 and is selected
    // again, and the second title goes because its section is empty.
    EXPECT_TRUE(shown.flyout->cityRows().at(1)->isSelected());
    EXPECT_FALSE(shown.shows(shown.flyout->inListTitle()));

    // Leaving the row hides its buttons and its hovered look at once.
    paris->setHovered(true);
    ASSERT_TRUE(paris->upButton()->isVisible());
    paris->setHovered(false);
    EXPECT_FALSE(paris->upButton()->isVisible());
    EXPECT_EQ(paris->hoverProgress(), 0);
}

// By default Qt lists a widget's accessible children in the order of its child objects, not by
// their position on screen. A moved row keeps its widget, so the child order has to be brought
// into line with the display order, or a screen reader would read the cities in their old
// sequence.
TEST(WorldClockFlyout, AssistiveTechnologyReadsAMovedCityWhereItShows)
{
    ShownWorldFlyout shown({"Asia/Tokyo", "Europe/Paris", "Asia/Kathmandu"});
    WorldClockCityRow* kathmandu = shown.flyout->cityRows().at(2);
    const int secondAt = shown.flyout->cityRows().at(1)->y();
    shown.flyout->moveCity(QStringLiteral("Asia/Kathmandu"), -1);
    // Waits for the glide to end, so the order is compared once the rows have settled.
    QTRY_COMPARE(kathmandu->y(), secondAt);

    const std::vector<QWidget*> items = shown.flyout->shownItems();
    QWidget* body = kathmandu->parentWidget();
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(body);
    ASSERT_NE(tree, nullptr);
    std::vector<QWidget*> read;
    for (int each = 0; each < tree->childCount(); ++each) {
        QAccessibleInterface* child = tree->child(each);
        // A child interface may be null or stand for something other than a widget; those are
        // passed over, as are widgets hidden inside the body.
        auto* widget = child != nullptr ? qobject_cast<QWidget*>(child->object()) : nullptr;
        if (widget != nullptr && widget->isVisibleTo(body))
            read.push_back(widget);
    }
    // Compares whole sequences, so a wrong order, a missing item and an extra visible child would
    // all fail here.
    EXPECT_EQ(read, items);
}

TEST(WorldClockFlyout, TheRelayoutTriggerFiresOnlyOnItsKeys)
{
    ShownWorldFlyout shown({"Asia/Tokyo"});
    // The key is worked out from the app and the search alone, without a flyout. The watched
    // signals arrive far more often than the layout changes, and comparing keys is what keeps the
    // trigger quiet in between.
    RelayoutTrigger trigger([&] { return WorldClockFlyout::relayoutKey(shown.world.app(), shown.search); });
    trigger.watch(&shown.world.app(), &AppStore::changed);
    trigger.watch(&shown.search, &WorldClockSearch::queryChanged);
    trigger.watch(&shown.search, &WorldClockSearch::resultsChanged);
    QSignalSpy fired(&trigger, &RelayoutTrigger::fired);

    // A tick moves the time on but neither the list nor the search, so the key stays the same.
    shown.world.tick();
    EXPECT_EQ(fired.count(), 0);
    shown.type(QStringLiteral("z"));
    const int afterFirstKey = static_cast<int>(fired.count());
    // At least one, not exactly one: the query and the results announce themselves through
    // separate signals, and the key may change at each.
    EXPECT_GE(afterFirstKey, 1);
    // More keys with the same number of results, and ticks, change nothing.
    shown.type(QStringLiteral("urich"));
    shown.world.tick();
    // Taken as the baseline for the next step, whatever the keys of "urich" added to it.
    const int settled = static_cast<int>(fired.count());
    // Typing on past every match fires once for the caption, then no more.
    shown.type(QStringLiteral("xy"));
    // "zurichx" loses the last result and brings the caption, which is one change of key.
    // "zurichxy" leaves both as they are, so the second key adds nothing.
    EXPECT_EQ(fired.count(), settled + 1);
    // Reordering does not relayout; adding does.
    shown.search.clear();
    // Clearing may itself fire the trigger, so the count is taken again before the list is edited.
    const int cleared = static_cast<int>(fired.count());
    shown.world.edit([](AppState& s) { s.worldClock.zones = {"Asia/Tokyo", "Europe/Paris"}; });
    EXPECT_EQ(fired.count(), cleared + 1);
    shown.world.edit([](AppState& s) { s.worldClock.zones = {"Europe/Paris", "Asia/Tokyo"}; });
    // The same two cities in another order need the same room, so the count stays where adding
    // Paris left it.
    EXPECT_EQ(fired.count(), cleared + 1);
}
