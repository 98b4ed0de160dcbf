// The stickies flyout: which sticky is open, adding, deleting, the two layouts, captions and
// one pane size; the sheet, the tiles and the swatches it places.

#include "features/stickies/StickyAddButtons.h"
#include "features/stickies/StickyEditor.h"
#include "features/stickies/StickyFlyout.h"
#include "features/stickies/StickyInkButton.h"
#include "features/stickies/StickyListRow.h"
#include "features/stickies/StickySheet.h"
#include "features/stickies/StickySizes.h"
#include "features/stickies/StickySwatches.h"
#include "features/stickies/StickyTextEdit.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/MinutesStepper.h"
#include "flyout/ShadowUnder.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "support/AnimationRest.h"
#include "support/PointerEvents.h"
#include "support/StoreFixtures.h"
#include "store/model/StickyPalette.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Builds a real store holding a given number of stickies, puts the flyout on it in an active
// window, then drives it by clicks, keys and hover and reads back both the store and the widgets.
// Most flyout and sheet tests go through this fixture; tests of single tiles, swatches and ink
// buttons make those views directly. The stickies and the layout are written before the flyout
// exists, so it opens on finished state. A change travels from a widget to the store and back to
// the widgets, which is why tests check both ends. The destructor deletes the flyout first, while
// the window and the store it refers to are still alive.
struct ShownStickies {
    explicit ShownStickies(int count, StickyLayout layout = StickyLayout::sheet)
    {
        for (int index = 0; index < count; ++index) {
            harness.store->addSticky(QStringLiteral("sticky %1").arg(index), std::nullopt);
            // Moves the clock on so that no two stickies are added at the same time. With three of
            // them the additions fall at 0, 60 and 120, and the clock stands at 180 when the test
            // begins, so an edit made then is later than all three.
            harness.clock.advance(60);
        }
        harness.store->setStickyLayout(layout);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        flyout = new StickyFlyout(*harness.store, &window);
        column->addWidget(flyout);
        window.show();
        window.activateWindow();
        // The focus checks need an active window, since a widget in an inactive one never reports
        // hasFocus(). The check is an EXPECT because gtest's ASSERT macros return from the
        // function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents();
    }
    ~ShownStickies() { delete flyout; }

    AppStore& store() { return *harness.store; }
    // Hands out the store's own list, so indexes shift as stickies are deleted. A test that needs
    // a sticky after such a change takes its id beforehand.
    const std::vector<StickyNote>& stickies() { return harness.store->state().stickies; }
    QUuid idAt(std::size_t index) { return stickies().at(index).id; }
    // Asks the flyout to choose from the store's present list, so the answer reflects the pick,
    // the pin and the texts as they are now. It is nullopt when there is nothing to open.
    std::optional<QUuid> current() const
    {
        const auto sticky = flyout->currentSticky(harness.store->state().stickies);
        return sticky ? std::optional<QUuid>(sticky->id) : std::nullopt;
    }

    StoreHarness harness;
    QWidget window;
    StickyFlyout* flyout = nullptr;
};

} // namespace

// Walks down the order of choice one step at a time: each step takes away the reason that decided
// the one before, so the next rule has to give the answer.
TEST(StickyFlyout, TheOpenStickyIsThePickedThenTheDocksThenTheFirst)
{
    ShownStickies shown(3);
    // The store pins every new sticky: the last one added is on the dock.
    EXPECT_EQ(shown.current(), shown.idAt(2));
    shown.flyout->select(shown.idAt(0));
    EXPECT_EQ(shown.current(), shown.idAt(0));
    EXPECT_EQ(shown.flyout->sheet()->sticky().id, shown.idAt(0));

    // Nothing picked: unpinning leaves the latest with text.
    shown.flyout->deleteAndReselect(QUuid::createUuid(), shown.stickies());
    // The id just passed is a fresh random one that matches no sticky. Deleting it removes nothing
    // but clears the pick, which is how the test returns to having nothing selected.
    EXPECT_FALSE(shown.flyout->selectedID());
    // The last sticky added holds the pin, so toggling it leaves none pinned and the choice falls
    // to the texts.
    shown.store().togglePinnedSticky(shown.idAt(2));
    // Makes the middle sticky the latest. Without this edit the last one added would win, and the
    // test could not tell the latest from the last in the list.
    shown.store().updateSticky(shown.idAt(1), QStringLiteral("newer"), std::nullopt, std::nullopt);
    EXPECT_EQ(shown.current(), shown.idAt(1));
    // With every text empty and nothing pinned, the first.
    for (std::size_t index = 0; index < 3; ++index)
        shown.store().updateSticky(shown.idAt(index), QString(), std::nullopt, std::nullopt);
    EXPECT_EQ(shown.current(), shown.idAt(0));
}

TEST(StickyFlyout, AddingOpensTheNewStickyInEitherLayout)
{
    ShownStickies shown(0);
    EXPECT_EQ(shown.flyout->header()->trailing(), "");
    EXPECT_NE(shown.flyout->emptySheet(), nullptr);
    EXPECT_EQ(shown.flyout->caption()->text(), "Add one, and it opens here ready to write.");
    // Taken while the flyout is still empty and compared again after adding and after both changes
    // of layout, so that no content or layout may resize the pane.
    const QSize pane = shown.flyout->pane()->size();

    shown.flyout->emptySheet()->click();
    ASSERT_EQ(shown.stickies().size(), 1u);
    const StickyNote first = shown.stickies().front();
    EXPECT_EQ(first.colorIndex, 0);
    EXPECT_EQ(shown.store().state().pinnedStickyID, first.id);
    ASSERT_NE(shown.flyout->sheet(), nullptr);
    EXPECT_EQ(shown.flyout->sheet()->sticky().id, first.id);
    // Focus may arrive only once events have run, so the check waits for it. The lambda fetches
    // the sheet anew at each try and so does not hold on to one that has been replaced.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.flyout->sheet()->textView()->hasFocus(); }));
    EXPECT_TRUE(shown.flyout->tiles().front()->isSelected());
    EXPECT_EQ(shown.flyout->caption()->text(), "The pinned sticky is the one on the dock.");
    EXPECT_EQ(shown.flyout->header()->trailing(), "1");

    shown.flyout->toggleLayout();
    EXPECT_EQ(shown.store().state().appearance.stickyLayout, StickyLayout::wall);
    shown.flyout->newButton()->click();
    // Adding from the wall must not switch to the sheet: the new sticky is only marked as selected
    // there, and it takes a separate opening to show its editor.
    EXPECT_EQ(shown.store().state().appearance.stickyLayout, StickyLayout::wall);
    ASSERT_EQ(shown.stickies().size(), 2u);
    EXPECT_EQ(shown.stickies().back().colorIndex, 1);
    EXPECT_TRUE(shown.flyout->tiles().back()->isSelected());
    EXPECT_EQ(shown.flyout->caption()->text(), "Every sticky you have. Click one to open it.");
    EXPECT_EQ(shown.flyout->pane()->size(), pane);

    // Opening it from the wall gives its editor the focus.
    shown.flyout->openFromWall(shown.stickies().back().id);
    EXPECT_EQ(shown.store().state().appearance.stickyLayout, StickyLayout::sheet);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.flyout->sheet()->textView()->hasFocus(); }));
    EXPECT_EQ(shown.flyout->pane()->size(), pane);
}

// Follows the selection through four deletions. With stickies 0 to 3 and 1 open, deleting 1 brings
// 2 into its place. Deleting 3, the last in the list, leaves 2 selected, and deleting 0 moves 2 to
// the front, where it is selected again. Deleting 2 empties the flyout.
TEST(StickyFlyout, DeletingOpensTheNeighbour)
{
    ShownStickies shown(4);
    // The ids are read before anything is deleted, because after the first deletion index 1
    // already means the third sticky.
    const QUuid second = shown.idAt(1);
    const QUuid third = shown.idAt(2);
    const QUuid fourth = shown.idAt(3);
    shown.flyout->select(second);
    shown.flyout->sheet()->deleteButton()->click();
    EXPECT_EQ(shown.flyout->selectedID(), third);
    EXPECT_EQ(shown.flyout->sheet()->sticky().id, third);
    shown.flyout->deleteAndReselect(fourth, shown.stickies());
    EXPECT_EQ(shown.flyout->selectedID(), third);
    // Deleting one that is not open selects what moved into its place.
    shown.flyout->deleteAndReselect(shown.idAt(0), shown.stickies());
    EXPECT_EQ(shown.flyout->selectedID(), third);
    shown.flyout->deleteAndReselect(third, shown.stickies());
    EXPECT_FALSE(shown.flyout->selectedID());
    EXPECT_NE(shown.flyout->emptySheet(), nullptr);
    EXPECT_EQ(shown.flyout->header()->trailing(), "");
}

TEST(StickyFlyout, TheLayoutButtonSavesTheLayout)
{
    ShownStickies shown(2);
    // One button serves both layouts. The pointer is kept across the click, and the same widget
    // must change its symbol, label and prominence.
    FlyoutIconButton* button = shown.flyout->layoutButton();
    EXPECT_EQ(button->systemName(), "square.grid.2x2");
    EXPECT_EQ(button->label(), "See them all");
    EXPECT_FALSE(button->isProminent());
    button->click();
    EXPECT_EQ(shown.store().state().appearance.stickyLayout, StickyLayout::wall);
    EXPECT_EQ(button->systemName(), "square.grid.2x2.fill");
    EXPECT_EQ(button->label(), "Back to one sticky");
    EXPECT_TRUE(button->isProminent());
    // A click on a tile opens it in the sheet.
    QTest::mouseClick(shown.flyout->tiles().front(), Qt::LeftButton);
    EXPECT_EQ(shown.store().state().appearance.stickyLayout, StickyLayout::sheet);
    EXPECT_EQ(shown.flyout->sheet()->sticky().id, shown.idAt(0));
}

TEST(StickyFlyout, TwoStickiesStandInAColumnAThirdScrolls)
{
    // The limit is checked on the numbers for all three sizes, while the flyouts below show that
    // scrolling really follows from it.
    for (const FlyoutSize size : {FlyoutSize::compact, FlyoutSize::regular, FlyoutSize::wide}) {
        const StickySizes sizes(size);
        // Tiles count as squares as high as the column is wide, with a gap between neighbours but
        // none after the last, hence the gap taken off. For width w and gap g, two need 2w + g and
        // must fit; three need 3w + 2g and must not.
        EXPECT_LE(2 * (sizes.listColumnWidth + sizes.tileGap) - sizes.tileGap, sizes.listHeight());
        EXPECT_GT(3 * (sizes.listColumnWidth + sizes.tileGap) - sizes.tileGap, sizes.listHeight());
    }
    ShownStickies two(2);
    EXPECT_FALSE(two.flyout->scrolls());
    two.flyout->addAndOpen();
    EXPECT_TRUE(two.flyout->scrolls());
    EXPECT_EQ(StickySizes(FlyoutSize::compact).sheetWidth(), 238);
    EXPECT_EQ(StickySizes(FlyoutSize::wide).sheetWidth(), 322);
    EXPECT_EQ(StickySizes(FlyoutSize::wide).newHeight, 37);
}

TEST(StickyFlyout, TheWallFillsItsGridFromTheFirstColumn)
{
    // Where the tiles of a full row stand in the pane: the grid's three columns.
    const auto columns = [](int count) {
        // A new flyout for each count, so no tile position is left over from a fuller wall. Only
        // the numbers outlive it, as the tiles go with the flyout on return.
        ShownStickies shown(count, StickyLayout::wall);
        std::vector<int> lefts;
        for (const StickyListRow* tile : shown.flyout->tiles())
            lefts.push_back(tile->mapTo(shown.flyout->pane(), QPoint(0, 0)).x());
        return lefts;
    };
    const std::vector<int> full = columns(3);
    // Stops here if the full row is not three tiles, since the loop below takes the first one or
    // two entries of this list.
    ASSERT_EQ(full.size(), 3u);
    for (const int count : {1, 2}) {
        SCOPED_TRACE(count);
        const std::vector<int> lefts = columns(count);
        // A short row must match the start of the full one: a single tile stands at the first
        // column's left edge, and two at the first two. A row that was centred or spread out would
        // fail.
        EXPECT_EQ(lefts, std::vector<int>(full.begin(), full.begin() + count));
    }
}

// Keeps one sheet and its editor through styling, pinning and recolouring. The pointers taken at
// the start stay usable only because the sheet is not rebuilt when its own sticky changes.
TEST(StickySheet, WritesStylesPinsAndRecolours)
{
    ShownStickies shown(1);
    StickySheet* sheet = shown.flyout->sheet();
    ASSERT_NE(sheet, nullptr);
    const QUuid id = sheet->sticky().id;
    EXPECT_EQ(sheet->styleButton(0)->label(), "Bold Ctrl+B");
    EXPECT_EQ(sheet->pinButton()->systemName(), "pin.fill");
    EXPECT_EQ(sheet->pinButton()->label(), "Unpin from the dock");
    // The pinned state shows in the filled symbol and the label, not in the button's active state,
    // which the style buttons use.
    EXPECT_FALSE(sheet->pinButton()->isActive());

    StickyTextEdit* view = sheet->textView();
    view->setFocus();
    view->selectAll();
    sheet->styleButton(0)->click();
    // The text is "sticky 0", eight characters, so making the whole selection bold gives a single
    // run of length 8 with only the first flag set.
    EXPECT_EQ(shown.stickies().front().runs, (QList<StickyRun>{{8, true, false, false}}));
    EXPECT_TRUE(sheet->styleButton(0)->isActive());

    sheet->pinButton()->click();
    EXPECT_FALSE(shown.store().state().pinnedStickyID);
    EXPECT_EQ(sheet->pinButton()->systemName(), "pin");
    EXPECT_EQ(sheet->pinButton()->label(), "Pin to the dock");

    // Positions are one ahead of the colour indexes because the follow swatch comes first:
    // position 4 stores 3, and position 0 stores -1.
    sheet->swatches()->pick(4); // the follow swatch first, then Yellow, Orange, Pink, Green
    EXPECT_EQ(shown.stickies().front().colorIndex, 3);
    sheet->swatches()->pick(0);
    EXPECT_EQ(shown.stickies().front().colorIndex, -1);
    EXPECT_EQ(shown.flyout->sheet(), sheet) << "the same sticky keeps its sheet";

    view->selectAll();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(sheet->showsPlaceholder());
    EXPECT_EQ(shown.stickies().front().text, "");
    // Emptying the text must drop its runs too, or the bold run of 8 would describe characters
    // that are gone. The sticky itself stays, with the same id.
    EXPECT_TRUE(shown.stickies().front().runs.empty());
    EXPECT_EQ(shown.stickies().front().id, id);
}

// The sheet's shadow is a picture blurred once for its size and look, drawn under the sheet:
// the sheet itself paints through no effect, which would blur again at every paint (a caret's
// blink included).
TEST(StickySheet, CastsTheLooksShadowWithoutAnEffect)
{
    // Alpha is out of 255, so dark casts at about 30 % and light at about 16 %. For glass and flat
    // it is 0, and the shadow widget exists but stays hidden.
    const struct {
        DockTheme theme;
        int alpha;
    } cases[] = {{DockTheme::dark, 77}, {DockTheme::light, 42}, {DockTheme::glass, 0}, {DockTheme::flat, 0}};
    for (const auto& c : cases) {
        ShownStickies shown(1);
        ViewEnvironment::setDockTheme(&shown.window, c.theme);
        StickySheet* sheet = shown.flyout->sheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->graphicsEffect(), nullptr);
        ShadowUnder* shadow = sheet->shadow();
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->look().colour.alpha(), c.alpha) << int(c.theme);
        EXPECT_EQ(shadow->isVisible(), c.alpha > 0) << int(c.theme);
        if (c.alpha == 0)
            continue;
        // The shadow is a sibling of the sheet, not its child, because Qt clips a child to its
        // parent and the shadow has to reach past the sheet's edges.
        EXPECT_EQ(shadow->parentWidget(), sheet->parentWidget());
        // The shadow must cover the sheet and at least 5 pixels below it.
        EXPECT_TRUE(shadow->geometry().contains(sheet->geometry().adjusted(0, 0, 0, 5)));

        // A new sticky opened in its place: the old sheet's shadow goes with it.
        QPointer<ShadowUnder> old(shadow);
        shown.flyout->addAndOpen();
        ASSERT_NE(shown.flyout->sheet(), sheet);
        // A QPointer turns null when its object is destroyed. The check runs the event loop while
        // it waits, so a deletion that is put off until later still counts.
        QTRY_VERIFY(old.isNull());
        ASSERT_NE(shown.flyout->sheet()->shadow(), nullptr);
        EXPECT_TRUE(shown.flyout->sheet()->shadow()->isVisible());
    }
}

TEST(StickySheet, ItsShadowIsWholeAtEverySize)
{
    // Every widget between the shadow and the card clips what it holds: the shadow's picture
    // lies inside each of them, past the sheet's bottom and right edges too.
    for (const FlyoutSize size : {FlyoutSize::compact, FlyoutSize::regular, FlyoutSize::wide}) {
        ShownStickies shown(1);
        ViewEnvironment::setDockTheme(&shown.window, DockTheme::dark);
        ViewEnvironment::setFlyoutSize(&shown.window, size);
        // Lets the layouts take up the new size before any geometry is read.
        QCoreApplication::processEvents();
        StickySheet* sheet = shown.flyout->sheet();
        ASSERT_NE(sheet, nullptr);
        ShadowUnder* shadow = sheet->shadow();
        ASSERT_TRUE(shadow != nullptr && shadow->isVisible());
        // The expected picture is the sheet's rectangle widened on each side by the reach of this
        // look's shadow.
        const QRect picture = sheet->geometry().marginsAdded(ShadowUnder::reach(shadow->look()));
        EXPECT_EQ(shadow->geometry(), picture);
        // Climbs from the shadow's parent to the card, which is not itself checked. If the card
        // were not an ancestor, the climb would end at null and the assertion would stop it before
        // the pointer is used.
        for (QWidget* holder = shadow->parentWidget(); holder != shown.flyout->card(); holder = holder->parentWidget()) {
            ASSERT_NE(holder, nullptr);
            const QRect inHolder(shadow->mapTo(holder, QPoint(0, 0)), shadow->size());
            EXPECT_TRUE(holder->rect().contains(inHolder))
                << int(size) << ": " << holder->metaObject()->className() << " cuts the shadow";
        }
    }
}

// Nothing is picked here, so the pinned last sticky is the open one: its tile is selected and
// drawn at full scale. The other tile rests at 0.97 and grows to 0.995 under the pointer, still
// short of the selected size.
TEST(StickyListRow, ShowsItsBadgeOrItsButtons)
{
    ShownStickies shown(2);
    StickyListRow* pinned = shown.flyout->tiles().back();
    StickyListRow* other = shown.flyout->tiles().front();
    EXPECT_TRUE(pinned->showsBadge());
    EXPECT_TRUE(pinned->isSelected());
    EXPECT_EQ(pinned->drawScale(), 1.0);
    EXPECT_EQ(other->drawScale(), 0.97);
    sendEnter(pinned, QPointF(5, 5));
    EXPECT_FALSE(pinned->showsBadge());
    EXPECT_TRUE(pinned->pinButton()->isVisible());
    EXPECT_EQ(pinned->pinButton()->systemName(), "pin.fill");
    EXPECT_EQ(pinned->pinButton()->label(), "Unpin from the dock");
    sendEnter(other, QPointF(5, 5));
    EXPECT_EQ(other->drawScale(), 0.995);
    EXPECT_EQ(other->pinButton()->label(), "Pin to the dock");
    // A click on a bar button runs only that button's action.
    other->pinButton()->click();
    EXPECT_EQ(shown.store().state().pinnedStickyID, shown.idAt(0));
    // Had the click also reached the tile, the tile's sticky would now be picked. The selection is
    // still empty, so only the pin moved.
    EXPECT_FALSE(shown.flyout->selectedID());
}

// A change of hover moves each part the views draw on the curve it is given: part way there
// the part stands where that curve has come, between rest and hovered, and it ends on the
// hovered look; leaving brings it back the same way. The dark look's colours.
TEST(StickyHover, EachPartMovesOnItsCurve)
{
    // Holds animation time still so that it moves only when the test advances it. This makes a
    // value read part way along exact rather than dependent on the machine's speed.
    StillAnimations still;
    QWidget window;
    ViewEnvironment::setDockTheme(&window, DockTheme::dark);
    auto* empty = new StickyEmptySheet(&window);
    auto* button = new StickyNewButton(&window);
    StickyNote sticky;
    sticky.id = QUuid::createUuid();
    auto* tile = new StickyListRow(sticky, false, true, 90, {}, &window);
    // No layout manages these views, so each is given its preferred size by hand and then moved
    // clear of the others.
    for (QWidget* view : std::initializer_list<QWidget*>{empty, button, tile})
        view->resize(view->sizeHint());
    button->move(320, 0);
    tile->move(320, 60);
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QEasingCurve spring = springCurve(0.3, 0.8);
    const int springMs = springDurationMs(0.3, 0.8);
    // Each row names one drawn part, how to read it, its two end values and the timing it should
    // follow. Four rows share the empty sheet and two each the button and the tile, so every pass
    // has to end at rest for the next to start correctly.
    const struct Row {
        const char* part;
        QWidget* view;
        std::function<double()> drawn;
        double rest;
        double hovered;
        int milliseconds;
        QEasingCurve curve;
        // Colours and opacities stop at the hovered look; a scale swings past it with its spring.
        bool stopsAtHovered;
    } rows[] = {
        {"empty sheet: scale", empty, [&] { return empty->currentScale(); }, 1.0, 1.01, springMs, spring, false},
        {"empty sheet: fill", empty, [&] { return empty->fillOpacity(); }, 0.3, 1.0, springMs, spring, true},
        {"empty sheet: dashes", empty, [&] { return empty->dashColour().alphaF(); }, 0.1, 0.24, springMs, spring, true},
        {"empty sheet: plus", empty, [&] { return empty->plusOpacity(); }, 0.4, 0.85, springMs, spring, true},
        {"new button: fill", button, [&] { return button->fillColour().alphaF(); }, 0.1, 0.14, 150, easeOutCurve(),
         true},
        {"new button: ink", button, [&] { return button->inkColour().alphaF(); }, 0.68, 1.0, 150, easeOutCurve(),
         true},
        {"tile: pin badge", tile, [&] { return tile->badgeOpacity(); }, 1.0, 0.0, 150, easeOutCurve(), true},
        {"tile: hover bar", tile, [&] { return tile->barOpacity(); }, 0.0, 1.0, 150, easeOutCurve(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.part);
        // Negative for a part that fades out: the pin badge goes from 1 to 0, a span of -1. The
        // tolerances therefore use its absolute value.
        const double span = row.hovered - row.rest;
        // The share of the way covered after the given time. A spring may pass 1 before it
        // settles; a scale follows it there, but colours and opacities are held between 0 and 1.
        const auto progressAt = [&](int milliseconds) {
            const double progress = row.curve.valueForProgress(double(milliseconds) / row.milliseconds);
            return row.stopsAtHovered ? std::clamp(progress, 0.0, 1.0) : progress;
        };
        EXPECT_NEAR(row.drawn(), row.rest, 1e-4);
        const int quarter = row.milliseconds / 4;
        sendEnter(row.view, QPointF(20, 20));
        still.advance(quarter);
        const double entering = row.drawn();
        EXPECT_NEAR(entering, row.rest + span * progressAt(quarter), std::abs(span) * 0.01);
        // Dividing by the span turns rising and falling parts alike into progress from 0 to 1. The
        // bounds catch a part that has not started or has jumped to its end, whatever the curve
        // gives.
        EXPECT_GT((entering - row.rest) / span, 0.2);
        EXPECT_LT((entering - row.rest) / span, 0.9);
        ASSERT_TRUE(still.settle());
        EXPECT_NEAR(row.drawn(), row.hovered, 1e-4);

        sendLeave(row.view);
        still.advance(quarter);
        const double leaving = row.drawn();
        // Leaving runs the same curve from the hovered value back. The bounds below mirror those
        // for entering: 0.2 to 0.9 of the way in becomes 0.1 to 0.8 still left.
        EXPECT_NEAR(leaving, row.hovered - span * progressAt(quarter), std::abs(span) * 0.01);
        EXPECT_GT((leaving - row.rest) / span, 0.1);
        EXPECT_LT((leaving - row.rest) / span, 0.8);
        ASSERT_TRUE(still.settle());
        EXPECT_NEAR(row.drawn(), row.rest, 1e-4);
    }
}

// A tile keeps its laid-out text between paints: after a change of the sticky, its size or
// the look it draws what a tile made afresh draws.
TEST(StickyListRow, KeptTextFollowsTheStickyTheSizeAndTheLook)
{
    StickyNote sticky;
    sticky.id = QUuid::createUuid();
    sticky.text = QStringLiteral("Water the plants");
    const auto grabbed = [](QWidget& host) { return host.grab().toImage(); };
    QWidget host;
    auto* tile = new StickyListRow(sticky, false, false, 120, {}, &host);
    tile->resize(tile->sizeHint());
    host.resize(200, 200);
    // Draws a newly made tile with the present sticky, size and look, in a host of the same size.
    // The look has to be copied over because the new host does not share the first one's
    // environment.
    const auto fresh = [&] {
        QWidget other;
        ViewEnvironment::setDockTheme(&other, ViewEnvironment::of(&host).dockTheme);
        auto* made = new StickyListRow(tile->sticky(), false, false, tile->width(), {}, &other);
        made->resize(tile->size());
        other.resize(host.size());
        return grabbed(other);
    };
    QImage before = grabbed(host);
    // The changes build on one another: they capture the same sticky by reference, so the bold run
    // of 4 falls on the text set just before it, and the later steps keep both.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"text", [&] { sticky.text = QStringLiteral("Call Anna"); tile->setInputs(sticky, false, false, 120); }},
        {"runs", [&] { sticky.runs = {{4, true, false, false}}; tile->setInputs(sticky, false, false, 120); }},
        {"paper", [&] { sticky.colorIndex = StickyPalette::followDockLook; tile->setInputs(sticky, false, false, 120); }},
        {"size", [&] { tile->setInputs(sticky, false, false, 90); tile->resize(tile->sizeHint()); }},
        {"look", [&] { ViewEnvironment::setDockTheme(&host, DockTheme::light); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        const QImage after = grabbed(host);
        // The first check proves that the change can be seen at all; without it, a change that
        // drew nothing new would pass the second. The second fails if any of the old laid-out text
        // is still in use.
        EXPECT_NE(after, before) << name;
        EXPECT_EQ(after, fresh()) << name;
        before = after;
    }
}

TEST(StickySwatches, MarksTheWrappedIndex)
{
    std::vector<std::int64_t> picked;
    QWidget host;
    ViewEnvironment::setDockTheme(&host, DockTheme::light);
    auto* row = new StickySwatches(12, [&](std::int64_t index) { picked.push_back(index); }, 12, false, Qt::black,
                                   true, &host);
    ASSERT_EQ(row->count(), 10);
    const QStringList labels{"Follow the dock's look", "Yellow", "Orange", "Pink", "Green", "Blue", "Violet",
                             "White", "Grey", "Black"};
    for (int position = 0; position < 10; ++position)
        EXPECT_EQ(row->label(position), labels[position]);
    // Collects all marked positions rather than the first, so a second mark would fail the
    // comparison as well.
    const auto marked = [&] {
        std::vector<int> positions;
        for (int position = 0; position < row->count(); ++position) {
            if (row->isMarked(position))
                positions.push_back(position);
        }
        return positions;
    };
    // Nine colours follow the follow swatch, so indexes wrap by nine: 12 becomes 3, which stands
    // at position 4.
    EXPECT_EQ(marked(), std::vector<int>{4}); // 12: Green
    // Negative indexes wrap upwards: -2 + 9 is 7, at position 8.
    row->setSelected(-2);
    EXPECT_EQ(marked(), std::vector<int>{8}); // Grey
    // -10 wraps to 8, at position 9. C++'s remainder of -10 by 9 is -1, which must not be taken
    // for the follow value: only -1 itself means that.
    row->setSelected(-10);
    EXPECT_EQ(marked(), std::vector<int>{9}); // Black
    row->setSelected(-1);
    EXPECT_EQ(marked(), std::vector<int>{0});
    // On a light look the follow swatch is the White paper with the dark ink at 70 %.
    EXPECT_EQ(row->discColour(0), QColor(240, 237, 230));
    EXPECT_TRUE(row->hasMark(0));
    // rgb() leaves the alpha out of the comparison, so the opacity is checked separately below.
    EXPECT_EQ(row->markColour(0).rgb(), QColor(30, 26, 20).rgb());
    EXPECT_NEAR(row->markColour(0).alphaF(), 0.7, 0.01);
    row->pick(0);
    row->pick(3);
    EXPECT_EQ(picked, (std::vector<std::int64_t>{-1, 2}));

    // Without the follow swatch only the nine colours remain, and a selection of -1 has no swatch
    // to mark.
    StickySwatches hidden(-1, {}, 12, false, Qt::black, false);
    EXPECT_EQ(hidden.count(), 9);
    for (int position = 0; position < 9; ++position)
        EXPECT_FALSE(hidden.isMarked(position));
}

TEST(StickyInkButton, TintsByState)
{
    StickyInkButton active(QStringLiteral("bold"), 20, false, Qt::black, true, QStringLiteral("Bold Ctrl+B"));
    // The disc has three strengths: 0.22 when active, 0.07 at rest and 0.14 when hovered. The
    // symbol is at full strength when active and at 0.75 at rest.
    EXPECT_EQ(active.discOpacity(), 0.22);
    EXPECT_EQ(active.symbolOpacity(), 1.0);
    EXPECT_EQ(active.toolTip(), "Bold Ctrl+B");
    StickyInkButton rest(QStringLiteral("trash"), 20, false, Qt::black, false, QString());
    EXPECT_EQ(rest.discOpacity(), 0.07);
    EXPECT_EQ(rest.symbolOpacity(), 0.75);
    sendEnter(&rest, QPointF(10, 10));
    EXPECT_EQ(rest.discOpacity(), 0.14);
}

// A hovered swatch that is not the chosen one casts a soft shadow under its disc; the chosen
// one and the swatches at rest cast none.
TEST(StickySwatches, AHoveredSwatchCastsAShadow)
{
    // Brings animations to their end at once, so the scales and the shadow can be read straight
    // after the enter event.
    FinishedAnimations finished;
    QWidget window;
    auto* row = new StickySwatches(0, {}, 12, false, Qt::black, true, &window);
    row->resize(row->sizeHint());
    window.show();
    // Renders the row onto a transparent image without the window's background, so alpha at a
    // point comes only from what the row and its swatches draw there.
    const auto shadowUnder = [&](int position) {
        QImage image(row->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        row->render(&image, {}, {}, QWidget::DrawChildren);
        // Just below the grown disc, where only a shadow can fall.
        const QRectF swatch = row->swatchGeometry(position);
        // The disc is 12 across before scaling, so the sample point moves with it: 7.5 below the
        // centre at scale 1, and 8.04 when hovered at 1.09. A fixed point could fall on the grown
        // disc and read its colour as shadow.
        const double below = swatch.center().y() + 12 * row->scale(position) / 2 + 1.5;
        return qAlpha(image.pixel(qRound(swatch.center().x()), qRound(below)));
    };
    EXPECT_EQ(shadowUnder(4), 0);
    const QRect swatch = row->swatchGeometry(4);
    // The event goes to the swatch's own widget, so its position is given in that widget's
    // coordinates and not the row's.
    sendEnter(row->childAt(swatch.center()), QPointF(swatch.width() / 2.0, swatch.height() / 2.0));
    ASSERT_TRUE(row->isHovered(4));
    EXPECT_NEAR(row->scale(4), 1.09, 1e-9);
    EXPECT_GT(shadowUnder(4), 10);
    // Chosen, it grows further and its shadow goes.
    row->setSelected(3);
    // Index 3 is the swatch at position 4, still under the pointer. Being chosen wins over being
    // hovered, for both the scale and the shadow.
    EXPECT_NEAR(row->scale(4), 1.15, 1e-9);
    EXPECT_EQ(shadowUnder(4), 0);
}

// The ink button's symbol is drawn in the bold weight.
TEST(StickyInkButton, DrawsItsSymbolBold)
{
    StickyInkButton button(QStringLiteral("trash"), 20, false, Qt::black, true, QString());
    button.resize(button.sizeHint());
    QImage drawn(button.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    button.render(&drawn, {}, {}, QWidget::DrawChildren);
    // Paints by hand what the button should show: the active disc at 0.22, then the symbol in a
    // box of 10 centred in the 20, which leaves 5 on each side. Size, format and antialiasing
    // match the button's picture because the images are compared pixel by pixel.
    const auto expected = [&](SymbolWeight weight) {
        QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.22f));
        painter.drawEllipse(QRectF(0, 0, 20, 20));
        const QRectF box(5, 5, 10, 10);
        const QPixmap symbol = symbolPixmap(QStringLiteral("trash"), box.size(), Qt::black, 1, weight);
        painter.drawPixmap(box, symbol, QRectF(symbol.rect()));
        return image;
    };
    EXPECT_EQ(drawn, expected(SymbolWeight::bold));
    // Shows that the two weights really differ at this size; if they looked the same, the check
    // above would pass for either.
    EXPECT_NE(drawn, expected(SymbolWeight::regular));
}
