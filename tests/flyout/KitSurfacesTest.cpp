/*
 * Checks the flyout's card, text fields, row cards and scroll list, and the effects that bring
 * rows and their buttons in and out. Layout tests settle or turn the event loop before they
 * measure, and drawing tests read pixels back from a grabbed picture or the screen. Animation
 * tests either pause the animation and set its time by hand, to read an exact moment, or poll
 * until it arrives. Effects are taken off or replaced when an animation ends, so a test fetches
 * the effect again after each change.
 */
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutDetailLine.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/StaggeredEntrance.h"
#include "support/ImageDifference.h"
#include "support/PointerEvents.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace pellorin;

namespace {

// A shown, active window around `widget`, so that focus moves as it does for the user.
void activate(QWidget* window)
{
    // The order matters: a window has to be shown before it can be active, and the pending events
    // have to run before a widget inside it really has the focus.
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    QCoreApplication::processEvents();
}

} // namespace

TEST(FlyoutCard, SizeAndPaddingFollowTheFlyoutSize)
{
    struct Case {
        FlyoutSize size;
        double padding;
        double depth;
    };
    // The outer sizes match 0.85 and 1.15 of the regular one: a padding of 20 becomes 17 and 23,
    // and an arrow depth of 12 becomes 10.2 and 13.8, expected here as 10 and 14.
    const Case cases[] = {{FlyoutSize::compact, 17, 10}, {FlyoutSize::regular, 20, 12}, {FlyoutSize::wide, 23, 14}};
    for (const Case& c : cases) {
        QWidget root;
        ViewEnvironment::setFlyoutSize(&root, c.size);
        auto* content = new QWidget;
        content->setFixedHeight(100);
        auto* card = new FlyoutCard(380, content, &root);
        // Outside a flyout panel the arrow sits on the left side.
        const QMarginsF margins = card->contentMargins();
        // The arrow's depth is added to the left padding only, so the compact card has 17 + 10 =
        // 27 on the left and 17 on the other sides.
        EXPECT_EQ(margins, QMarginsF(c.padding + c.depth, c.padding, c.padding, c.padding)) << rawValue(c.size);
        // The arrow widens the card but never makes it taller: compact is 380 + 10 = 390 wide and
        // 100 + 2 * 17 = 134 high.
        EXPECT_EQ(card->sizeHint(), QSize(qRound(380 + c.depth), qRound(100 + 2 * c.padding))) << rawValue(c.size);
        card->resize(card->sizeHint());
        EXPECT_EQ(content->geometry().left(), qRound(c.padding + c.depth));
    }
}

TEST(FlyoutCard, ItsFlyoutMeasuresItsNewHeightAsSoonAsItsLayoutsAreSettled)
{
    // A flyout holding a card whose content shrinks: settled at once, without a turn of the
    // event loop, the flyout measures the card's new height, not the one its layout kept.
    QWidget flyout;
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    auto* line = new QWidget;
    line->setFixedHeight(155);
    contentLayout->addWidget(line);
    auto* outer = new QVBoxLayout(&flyout);
    outer->addWidget(new FlyoutCard(380, content));
    flyout.show();
    QCoreApplication::processEvents();
    // Measured before the change, so the check below rests on the difference alone and not on
    // paddings or layout margins.
    const int tall = flyout.sizeHint().height();

    line->setFixedHeight(100);
    // Works through the layouts inside the flyout, whose new sizes would otherwise wait for posted
    // layout requests. The flyout's own layout keeps a cached size as well, so it is then
    // invalidated and activated by hand.
    kit::settleLayouts(&flyout);
    outer->invalidate();
    outer->activate();
    // The line went from 155 to 100, so the flyout must lose exactly those 55 points.
    EXPECT_EQ(flyout.sizeHint().height(), tall - 55);
}

// A content taller than the screen allows scrolls inside the bubble, every part of it
// reachable, at the width it would have had; once it fits again it stands on the card.
TEST(FlyoutCard, ATallContentScrollsInsideItsHeightLimit)
{
    QWidget root;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tall = new QWidget;
    // 900 points plus the button below are well past the limit of 500 set later, so the button can
    // be reached only by scrolling.
    tall->setFixedHeight(900);
    column->addWidget(tall);
    auto* last = new QPushButton(QStringLiteral("Set"));
    column->addWidget(last);
    auto* card = new FlyoutCard(380, content, &root);
    card->resize(card->sizeHint());
    const QMarginsF margins = card->contentMargins();
    // The width between the card's side margins, taken before any limit is set. The scrolled
    // content must get the same width, so a scroll bar may not take space from it.
    const int freeWidth = qRound(card->width() - margins.left() - margins.right());
    // Kept for the end of the test, where lifting the limit must bring back this very height.
    const int natural = card->sizeHint().height();
    EXPECT_EQ(card->scroller(), nullptr);

    // The limit covers the whole card, paddings included, not just the content.
    card->setHeightLimit(500);
    EXPECT_EQ(card->sizeHint().height(), 500);
    card->resize(card->sizeHint());
    root.show();
    QScrollArea* scroller = card->scroller();
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->isAncestorOf(content));
    // Inside the bubble, the content at its own width.
    EXPECT_TRUE(card->rect().contains(scroller->geometry()));
    // Polled, because the scroll area gives the content its width only as events are handled.
    QTRY_COMPARE(content->width(), freeWidth);
    // The last control scrolls into view.
    QTRY_VERIFY(scroller->verticalScrollBar()->maximum() > 0);
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    // The button's frame in the viewport's coordinates. Being inside the viewport's rectangle
    // means that it is wholly visible, not just partly scrolled in.
    const QRect shown(last->mapTo(scroller->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(scroller->viewport()->rect().contains(shown));
    // Drawn on the bubble: the content's empty part shows the bubble's fill as its padding
    // beside it does, no window colour behind it.
    scroller->verticalScrollBar()->setValue(0);
    const QImage picture = card->grab().toImage();
    const QPoint empty = tall->mapTo(card, tall->rect().center());
    // The second sample is three pixels left of the content's edge, in the card's own padding and
    // at the same height, so both points should show the same fill.
    EXPECT_EQ(picture.pixelColor(empty).name(), picture.pixelColor(qRound(margins.left()) - 3, empty.y()).name());

    // A QScrollArea deletes the widget it holds, so the card has to take the content back before
    // it drops the scroller; the checks below see the content alive and under the card again.
    card->setHeightLimit(std::nullopt);
    EXPECT_EQ(card->sizeHint().height(), natural);
    card->resize(card->sizeHint());
    EXPECT_EQ(card->scroller(), nullptr);
    EXPECT_EQ(content->parentWidget(), card);
}

TEST(FlyoutCard, ClickOnEmptyCardSpaceEndsEditing)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* field = new FlyoutField(QStringLiteral("New task"));
    layout->addWidget(field);
    FlyoutCard card(380, content);
    card.resize(card.sizeHint());
    activate(&card);
    field->editor()->setFocus();
    ASSERT_TRUE(field->isFocused());
    // Five points below the top edge is inside the padding, above the content, so the card itself
    // gets the click and not the field.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(card.width() / 2, 5));
    EXPECT_FALSE(field->isFocused());
}

TEST(FlyoutField, PlaceholderOnlyWhileNotFocusedAndReturnSubmitsOnce)
{
    QWidget window;
    auto* field = new FlyoutField(QStringLiteral("Add a task"), 1, &window);
    field->resize(240, field->sizeHint().height());
    activate(&window);
    // Activating the window may already have given the field the focus, and the placeholder is
    // expected only without it.
    field->editor()->clearFocus();
    EXPECT_EQ(field->shownPlaceholder(), QStringLiteral("Add a task"));

    QSignalSpy submitted(field, &FlyoutField::submitted);
    QSignalSpy edited(field, &FlyoutField::textEdited);
    // A click in the padding, outside the text, focuses the field.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(3, 3));
    // The text is still empty at this point, so the placeholder must have gone because of the
    // focus, not because something was typed.
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(field->shownPlaceholder().isEmpty());

    QTest::keyClicks(field->editor(), QStringLiteral("ab"));
    // One report for each key, carrying the whole text so far and not just the new letter.
    ASSERT_EQ(edited.count(), 2);
    EXPECT_EQ(edited.last().at(0).toString(), QStringLiteral("ab"));
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);

    // Text set by the owner must not come back as an edit. If it did, an owner that answers each
    // edit with setText could go round in a loop.
    field->setText(QString());
    EXPECT_EQ(edited.count(), 2) << "the owner's text is shown without being reported back";
    field->editor()->clearFocus();
    EXPECT_EQ(field->shownPlaceholder(), QStringLiteral("Add a task"));
}

TEST(FlyoutField, GrowsLineByLineUpToMaxLines)
{
    QWidget window;
    auto* single = new FlyoutField(QStringLiteral("One"), 1, &window);
    auto* growing = new FlyoutField(QStringLiteral("Many"), 4, &window);
    // Zero lines is raised to one.
    auto* clamped = new FlyoutField(QStringLiteral("None"), 0, &window);
    EXPECT_EQ(clamped->maxLines(), 1) << "a field has at least one line";
    growing->resize(240, growing->sizeHint().height());
    activate(&window);

    const int oneSingle = single->sizeHint().height();
    // 520 characters without a line break, far more than one line holds; a single-line field must
    // not wrap and grow.
    single->setText(QStringLiteral("a b c d e f g h i j k l m n o p q r s t u v w x y z ").repeated(10));
    EXPECT_EQ(single->sizeHint().height(), oneSingle);

    const int one = growing->sizeHint().height();
    // The lines are short and broken by hand, so the field's width has no part in the count.
    growing->setText(QStringLiteral("1\n2"));
    const int two = growing->sizeHint().height();
    EXPECT_GT(two, one);
    growing->setText(QStringLiteral("1\n2\n3\n4"));
    const int four = growing->sizeHint().height();
    growing->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    EXPECT_EQ(growing->sizeHint().height(), four) << "past four lines it scrolls";
    // Three further lines should add three times what the second one added; the tolerance of 2
    // allows for line heights rounded to whole points.
    EXPECT_NEAR(four - one, 3 * (two - one), 2);

    QSignalSpy submitted(growing, &FlyoutField::submitted);
    growing->editor()->setFocus();
    // Without this case a field of several lines could swallow or submit every Return; only the
    // plain key below may submit.
    QTest::keyClick(growing->editor(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(submitted.count(), 0) << "Shift+Return breaks the line";
    QTest::keyClick(growing->editor(), Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);
}

TEST(FlyoutDetailLine, ReportsWholeEditsAndReturnDropsTheFocus)
{
    QWidget window;
    auto* line = new FlyoutDetailLine(QStringLiteral("Buy"), QStringLiteral("Add a description"), false, true, &window);
    QSignalSpy edited(line, &FlyoutDetailLine::edited);
    QSignalSpy focus(line, &FlyoutDetailLine::focusChanged);
    activate(&window);
    // A second turn of the event loop, so that a focus request made on appearing has been carried
    // out before it is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(line->hasFocus()) << "focusesOnAppear takes the focus once shown";
    // Puts the cursor behind the three letters of "Buy" and drops any selection, so the typed text
    // is added and does not replace what is there.
    line->setCursorPosition(3);
    QTest::keyClicks(line, QStringLiteral(" milk"));
    // The number of reports is left open; only the last one matters, and it must hold the full
    // text.
    ASSERT_FALSE(edited.isEmpty());
    EXPECT_EQ(edited.last().at(0).toString(), QStringLiteral("Buy milk"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_FALSE(line->hasFocus());
    ASSERT_FALSE(focus.isEmpty());
    // Leaving the focus has to be the last thing reported, or an owner would go on believing that
    // the line is being edited.
    EXPECT_FALSE(focus.last().at(0).toBool());
}

TEST(FlyoutRowCard, FollowsThePointerUnlessTheRowDecides)
{
    FlyoutRowCard row;
    row.resize(200, 40);
    row.show();
    QSignalSpy hovered(&row, &FlyoutRowCard::hoveredChanged);
    test::sendEnter(&row, QPointF(5, 5));
    EXPECT_TRUE(row.isHovered());
    test::sendLeave(&row);
    EXPECT_FALSE(row.isHovered());
    // One signal for entering and one for leaving, none repeated.
    EXPECT_EQ(hovered.count(), 2);

    // With tracking off the pointer no longer counts, and the state changes only through
    // setHovered.
    row.setTracksHover(false);
    test::sendEnter(&row, QPointF(5, 5));
    EXPECT_FALSE(row.isHovered());
    row.setHovered(true);
    row.setSelected(true);
    EXPECT_TRUE(row.isHovered());
    EXPECT_TRUE(row.isSelected());
    // The flags above change at once while the drawing follows in time, so the two progress values
    // are polled until they reach 1.
    QTRY_COMPARE(row.selectionProgress(), 1.0);
    QTRY_COMPARE(row.hoverProgress(), 1.0);
}

TEST(FlyoutRowCard, ARowSelectedBeforeItShowsIsPicturedSelected)
{
    // A flyout's entrance pictures its content before it is first on the screen: a row made
    // selected (the habits flyout's day row) shows selected in that picture, not on its way
    // there, so nothing changes when the live row takes over. A shown row moves.
    FlyoutRowCard row;
    row.resize(200, 40);
    row.setSelected(true);
    EXPECT_EQ(row.selectionProgress(), 1.0);
    // Drawn before the row has ever been shown, as an entrance would do it; the comparison after
    // show() is pixel for pixel.
    const QImage pictured = kit::picture(&row).toImage();
    row.show();
    EXPECT_EQ(kit::picture(&row).toImage(), pictured);
    // The same setter, now on a visible row: the progress still stands at 1.0 right after the call
    // and only then runs down to 0.
    row.setSelected(false);
    EXPECT_EQ(row.selectionProgress(), 1.0) << "a shown row moves to its new state";
    QTRY_COMPARE(row.selectionProgress(), 0.0);
}

TEST(HoverReveal, ControlsArriveThirtyFiveMillisecondsApart)
{
    // The delay is the control's index times 35, so the first one starts at once.
    EXPECT_EQ(HoverReveal::insertionDelayMs(0), 0);
    EXPECT_EQ(HoverReveal::insertionDelayMs(1), 35);
    EXPECT_EQ(HoverReveal::insertionDelayMs(2), 70);
}

TEST(ScrollListGeometry, ScrollabilityProgressAndThumb)
{
    struct Case {
        double contentTop;
        double contentHeight;
        bool scrollable;
        bool above;
        bool below;
        double progress;
        double thumb;
        double offset;
    };
    // A list 300 high. The thumb is 300 * 300 / content height, at least 22: 3000 gives 30, while
    // 10000 gives 9 and is raised to 22. A content top of -1350 is halfway along the 3000 - 300 =
    // 2700 points of travel, so the thumb stands at 0.5 * (300 - 30) = 135. Scrolled past the end,
    // -5000 is held at progress 1. One point of excess height does not count as scrollable, two
    // do.
    const Case cases[] = {
        {0, 301, false, false, false, 0, 300.0 * 300 / 301, 0},
        {0, 302, true, false, true, 0, 300.0 * 300 / 302, 0},
        {0, 3000, true, false, true, 0, 30, 0},
        {0, 10000, true, false, true, 0, 22, 0},
        {-2700, 3000, true, true, false, 1, 30, 270},
        {-1350, 3000, true, true, true, 0.5, 30, 135},
        {-5000, 3000, true, true, false, 1, 30, 270},
        {0, 100, false, false, false, 0, 900, 0},
    };
    for (const Case& c : cases) {
        const ScrollListGeometry g{300, QRectF(0, c.contentTop, 200, c.contentHeight)};
        EXPECT_EQ(g.isScrollable(), c.scrollable) << c.contentHeight << " at " << c.contentTop;
        EXPECT_EQ(g.moreAbove(), c.above) << c.contentHeight << " at " << c.contentTop;
        EXPECT_EQ(g.moreBelow(), c.below) << c.contentHeight << " at " << c.contentTop;
        EXPECT_DOUBLE_EQ(g.scrollProgress(), c.progress) << c.contentHeight << " at " << c.contentTop;
        EXPECT_DOUBLE_EQ(g.thumbLength(), c.thumb) << c.contentHeight;
        EXPECT_DOUBLE_EQ(g.thumbOffset(), c.offset) << c.contentHeight << " at " << c.contentTop;
    }
}

TEST(FlyoutScrollList, TakesItsHeightAndShowsProgressAsTheUserScrolls)
{
    auto* content = new QWidget;
    content->setMinimumHeight(3000);
    // The last argument anchors the list at its end, so the progress must be 1 before anyone has
    // scrolled.
    FlyoutScrollList list(300, content, true);
    list.resize(200, 300);
    list.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(list.listRect().height(), 300);
    const ScrollListGeometry g = list.geometryNow();
    EXPECT_TRUE(g.isScrollable());
    EXPECT_DOUBLE_EQ(g.scrollProgress(), 1) << "anchored at the bottom";
    EXPECT_FALSE(g.moreBelow());
    EXPECT_TRUE(g.moreAbove());
}

TEST(FlyoutScrollList, LaysRowsOutWithRoomPastEveryEdgeAndFadesOnlyWhereMoreIs)
{
    auto* content = new QWidget;
    content->setMinimumHeight(3000);
    FlyoutScrollList list(300, content);
    list.resize(220, list.sizeHint().height());
    list.show();
    QCoreApplication::processEvents();
    const int room = FlyoutScrollList::overhang();
    EXPECT_EQ(list.height(), 300 + 2 * room);
    // The widget is 220 wide and the rows get 200 of it, so the overhang is 10 on each side.
    EXPECT_EQ(list.listRect(), QRect(room, room, 200, 300));
    EXPECT_EQ(content->mapTo(&list, QPoint(0, 0)), QPoint(room, room)) << "rows start at the list's corner";
    EXPECT_EQ(content->width(), 200);

    // At the top: the top edge shows its overhang, the bottom one fades over 20 points and
    // hides its overhang.
    struct Case {
        double y;
        double top;
        double scrolled;
    };
    // The rows' area runs from y 10 to y 310. The bottom fade covers 290 to 310, so 300 is half
    // there and 315, in the overhang, is gone. Once scrolled, the top mirrors it: 0 at y 10, 0.5
    // at y 20 and 1 at y 30. The third number is for the middle of the list, where both edges have
    // more beyond.
    const Case cases[] = {{0, 1, 0},     {room, 1, 0},  {room + 10, 1, 0.5}, {room + 20, 1, 1},
                          {290, 1, 1},   {300, 0.5, 0.5}, {310, 0, 0},     {315, 0, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(list.maskOpacityAt(c.y), c.top) << "at the top, y " << c.y;
    // Half of the 3000 - 300 = 2700 points of travel, so there is more above as well as below.
    list.scrollArea()->verticalScrollBar()->setValue(1350);
    QCoreApplication::processEvents();
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(list.maskOpacityAt(c.y), c.scrolled) << "in the middle, y " << c.y;
}

namespace {

// A row that is one solid colour, for reading back what the list drew.
class SolidRow final : public QWidget {
public:
    // Twenty rows of 60 make up exactly the 1200 points the test fixes for its content, so no gap
    // shows between them.
    explicit SolidRow(QColor colour) : colour_(colour) { setFixedHeight(60); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

} // namespace

TEST(FlyoutScrollList, DrawsItsRowsWhereverItStandsAndFadesOnlyTheEdgesWithMoreBeyond)
{
    const QColor rowColour(200, 40, 40);
    QWidget window;
    // The window paints itself white, so a part that the list leaves clear reads as white and not
    // as some colour of the platform's style.
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int index = 0; index < 20; ++index)
        rows->addWidget(new SolidRow(rowColour));
    // Rows of fixed size, as the stickies' tiles: the content's frame is settled before the
    // list first shows.
    content->setFixedSize(200, 1200);
    // The list joins a window already shown, as a flyout rebuilds its list.
    window.resize(220, 320);
    window.show();
    QCoreApplication::processEvents();
    auto* list = new FlyoutScrollList(300, content);
    layout->addWidget(list);
    QCoreApplication::processEvents();
    const int room = FlyoutScrollList::overhang();
    // Takes a fresh picture on each call. x 100 lies well inside the rows, away from the side
    // overhangs and the thumb at the trailing edge.
    const auto sample = [&](int y) { return window.grab().toImage().pixelColor(100, y); };
    struct Case {
        int scrollTo;
        int y;
        QColor expected;
    };
    const QColor white(Qt::white);
    // The travel is 1200 - 300 = 900 points, so 600 has more on both sides, and the scroll bar
    // cuts 100000 down to its maximum, the end. There, a point 5 above the bottom edge must be in
    // full row colour, though it would be fading with more below.
    const Case cases[] = {
        {0, room + 30, rowColour},            // at the top, more below: the first rows show
        {0, room + 150, rowColour},
        {0, room + 300 + 5, white},           // the bottom overhang is clear
        {600, room + 150, rowColour},         // in the middle
        {600, 3, white},                      // the top overhang is clear
        {100000, room + 150, rowColour},      // at the end, more above
        {100000, room + 300 - 5, rowColour},  // the bottom edge has nothing beyond
    };
    for (const Case& c : cases) {
        list->scrollArea()->verticalScrollBar()->setValue(c.scrollTo);
        QCoreApplication::processEvents();
        const QColor seen = sample(c.y);
        // The differences of the three channels are added up and may come to 6, which allows for
        // rounding in the blending but not for any visible fade.
        EXPECT_LE(std::abs(seen.red() - c.expected.red()) + std::abs(seen.green() - c.expected.green())
                      + std::abs(seen.blue() - c.expected.blue()),
                  6)
            << "scrolled to " << c.scrollTo << ", y " << c.y << ": " << seen.name().toStdString();
    }
    // Halfway into the bottom fade the row is half there.
    list->scrollArea()->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    // y 300 is the middle of the fade from 290 to 310. Green goes from 40 in the row to 255 in the
    // window, so half of each gives about 147; red, from 200 to 255, would tell much less.
    const QColor half = sample(room + 300 - 10);
    EXPECT_NEAR(half.green(), (40 + 255) / 2, 12) << half.name().toStdString();
}

namespace {

// A row that counts its paints.
class CountingRow final : public QWidget {
public:
    CountingRow() { setFixedHeight(40); }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Counted in the paint event itself, so a row drawn again only because a larger area was
        // repainted is counted too.
        ++paints;
        QPainter(this).fillRect(rect(), QColor(40, 120, 200));
    }
};

} // namespace

// The fade is drawn where it lies: a row between the fades painted again costs that row, not
// a picture of the whole list.
TEST(FlyoutScrollList, ARowBetweenTheFadesRepaintsAlone)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    std::vector<CountingRow*> rows;
    for (int index = 0; index < 30; ++index) {
        rows.push_back(new CountingRow);
        layout->addWidget(rows.back());
    }
    FlyoutScrollList list(300, content);
    list.resize(220, list.sizeHint().height());
    list.show();
    // The thumb has to finish fading in first, or its own repaints could reach the rows and spoil
    // the count.
    QTRY_COMPARE(list.thumbOpacity(), 1.0);
    ASSERT_TRUE(list.geometryNow().moreBelow());
    ASSERT_LT(list.maskOpacityAt(list.height() - FlyoutScrollList::overhang() - 1), 1.0) << "the bottom edge fades";
    // Carries out the paints still waiting; the counters are set to zero only after them.
    QCoreApplication::processEvents();
    // The list stands at its top, so only its last 20 points fade, 280 to 300, and this row is
    // clear of them.
    CountingRow* middle = rows.at(3); // 120 to 160 points into the list
    for (CountingRow* row : rows)
        row->paints = 0;
    // repaint() paints before it returns, unlike update(), so the counters can be read on the next
    // line.
    middle->repaint();
    EXPECT_EQ(middle->paints, 1);
    int others = 0;
    for (const CountingRow* row : rows)
        others += row == middle ? 0 : row->paints;
    EXPECT_EQ(others, 0);
}

TEST(FlyoutScrollList, ThumbMovesOnAnEaseOutAndFadesIn)
{
    auto* content = new QWidget;
    content->setMinimumHeight(3000);
    FlyoutScrollList list(300, content);
    list.resize(220, list.sizeHint().height());
    list.show();
    QTRY_COMPARE(list.thumbOpacity(), 1.0);
    // QRect::right() is one less than the true edge, hence the + 1; then 1 is taken off for the
    // inset and 3 for the width. With the rows' area from x 10 to x 210 the thumb starts at 206.
    // Its length is 300 * 300 / 3000 = 30.
    EXPECT_EQ(list.thumbRect(), QRectF(list.listRect().right() + 1 - 1 - 3, 10, 3, 30)) << "at the trailing edge, inset by 1, width " << list.width();
    list.scrollArea()->verticalScrollBar()->setValue(2700);
    QCoreApplication::processEvents();
    // The thumb's goal is 10 + 270 = 280. Right after the scroll it must still be short of that,
    // and its bottom then comes to rest at 280 + 30 = 310.
    EXPECT_LT(list.thumbRect().top(), 10 + 270) << "the thumb moves, it does not jump";
    QTRY_COMPARE(list.thumbRect().bottom(), 310.0);

    // At 100 points the content fits into the list, so there is nothing left to scroll and the
    // thumb has to fade out.
    content->setMinimumHeight(100);
    content->setMaximumHeight(100);
    QCoreApplication::processEvents();
    QTRY_COMPARE(list.thumbOpacity(), 0.0);
}

TEST(HoverReveal, InsertionFadesSlidesAndGrowsAfterItsDelayRemovalShrinksAtOnce)
{
    QWidget row;
    auto* control = new QWidget(&row);
    row.show();
    QAbstractAnimation* in = HoverReveal::reveal(control, 2);
    auto* effect = qobject_cast<RowTransitionEffect*>(control->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // Paused, so that real time does not move it on between the checks; from here only
    // setCurrentTime does.
    in->pause();
    // Index 2 waits 2 * 35 = 70 ms. At 69 ms the control must still be in its starting state:
    // clear, 10 points to the right and at 0.88 of its size.
    in->setCurrentTime(69);
    EXPECT_EQ(effect->opacity(), 0.0) << "waits 70 ms";
    EXPECT_EQ(effect->offset(), QPointF(10, 0));
    EXPECT_EQ(effect->scale(), 0.88);
    // One millisecond before the end, the last moment at which the effect can be read: reaching
    // the end takes it off the control, and the pointer must not be used after that.
    in->setCurrentTime(in->totalDuration() - 1);
    EXPECT_NEAR(effect->opacity(), 1, 0.01);
    EXPECT_NEAR(effect->offset().x(), 0, 0.1);
    EXPECT_NEAR(effect->scale(), 1, 0.01);
    in->setCurrentTime(in->totalDuration());
    EXPECT_EQ(control->graphicsEffect(), nullptr) << "at rest it is drawn as it is";

    QAbstractAnimation* out = HoverReveal::conceal(control);
    // Leaving brings an effect of its own, so the pointer from the entrance is replaced before
    // anything is read.
    effect = qobject_cast<RowTransitionEffect*>(control->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(out->totalDuration(), 140) << "no delay";
    out->pause();
    // Unlike the entrance, leaving only shrinks to 0.94 and does not slide. The full 140 ms also
    // hides the control, so the drawing is read one step earlier.
    out->setCurrentTime(139);
    EXPECT_NEAR(effect->opacity(), 0, 0.01);
    EXPECT_NEAR(effect->scale(), 0.94, 0.001);
    EXPECT_EQ(effect->offset(), QPointF(0, 0)) << "it leaves in place";
    out->setCurrentTime(140);
    EXPECT_TRUE(control->isHidden());
}

// A row's button coming in while the row is hovered, and so drawn through the effect of the
// row's shadow, shows on the screen as it comes, and as it goes: its light symbol over the dark
// row on a black window.
TEST(HoverReveal, AButtonShowsOnTheScreenWhileItComesIntoAHoveredRow)
{
    QWidget window;
    ViewEnvironment::setDockTheme(&window, DockTheme::dark);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.setAutoFillBackground(true);
    auto* row = new FlyoutRowCard(&window);
    // Without the hover animation the row has its shadow effect as soon as setHovered returns,
    // which the check further down relies on.
    row->setAnimatesHover(false);
    row->setGeometry(10, 10, 200, 40);
    auto* button = new FlyoutIconButton(QStringLiteral("xmark"), 20, false, QStringLiteral("Remove"), row);
    button->move(160, 10);
    // Hidden to begin with, so the button can be seen later only if reveal itself shows it.
    button->hide();
    window.resize(220, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    row->setHovered(true);
    ASSERT_NE(row->graphicsEffect(), nullptr) << "the hovered row draws its shadow through an effect";

    QAbstractAnimation* in = HoverReveal::reveal(button, 0);
    in->pause();
    // Late enough that the button is more than half opaque, but with the entrance still under way,
    // which is the state to be seen on the screen.
    in->setCurrentTime(in->totalDuration() * 3 / 4);
    EXPECT_GT(button->outerOpacity(), 0.5);
    // The screen catches up in its own time, so the pixels are polled for up to ten seconds while
    // the paused animation holds the button still.
    QTRY_VERIFY_WITH_TIMEOUT(test::lightPixels(test::shownOnScreen(*button), 160) >= 8, 10000);
    in->setCurrentTime(in->totalDuration());
    // The entrance is carried by these three outer values, and they must be neutral again at its
    // end, or the resting button would stay faint, shifted or small.
    EXPECT_EQ(button->outerOpacity(), 1);
    EXPECT_EQ(button->outerOffset(), QPointF());
    EXPECT_EQ(button->outerScale(), 1);

    QAbstractAnimation* out = HoverReveal::conceal(button);
    out->pause();
    // Only 20 ms into leaving, so the button should still be clearly visible; a button that
    // vanished at the start would fail here.
    out->setCurrentTime(20);
    QTRY_VERIFY_WITH_TIMEOUT(test::lightPixels(test::shownOnScreen(*button), 160) >= 8, 10000);
    out->setCurrentTime(out->totalDuration());
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(button->outerOpacity(), 1) << "at rest again, for its next entrance";
}

TEST(StaggeredEntrance, RowsWaitTheirTurnInBothDirectionsAndReplayOnEachAppearance)
{
    QWidget pane;
    auto* first = new QWidget(&pane);
    auto* sixth = new QWidget(&pane);
    // The delay is the row's index times 0.05 s: index 0 starts at once, index 5 waits 5 * 0.05 =
    // 0.25 s. The 8 is how far below its place the row starts.
    StaggeredEntrance a(first, false, 0, 8, 0.05);
    StaggeredEntrance f(sixth, false, 5, 8, 0.05);
    EXPECT_EQ(a.delayMs(), 0);
    EXPECT_EQ(f.delayMs(), 250);
    EXPECT_EQ(f.effect()->opacity(), 0.0);
    EXPECT_EQ(f.effect()->offset(), QPointF(0, 8));

    // Shown first and hidden second, because each direction starts from where the one before
    // ended.
    for (const bool shown : {true, false}) {
        f.setShown(shown);
        QAbstractAnimation* change = f.animation();
        ASSERT_NE(change, nullptr);
        change->pause();
        // The last millisecond of the wait: the row must still be fully clear when coming and
        // fully opaque when going.
        change->setCurrentTime(249);
        EXPECT_EQ(f.effect()->opacity(), shown ? 0.0 : 1.0) << "waits 0.25 s, shown " << shown;
        // Runs the change to its end, so the next round starts from a finished state.
        change->setCurrentTime(change->totalDuration());
    }

    std::vector<std::pair<bool, bool>> calls;
    // Passes each call on to the first row, so it goes back to its hidden state without motion and
    // then rises.
    animatedAppear(&pane, [&](bool appeared, bool animated) {
        calls.emplace_back(appeared, animated);
        a.setShown(appeared, animated);
    });
    for (int appearance = 0; appearance < 2; ++appearance) {
        calls.clear();
        pane.show();
        // show() itself must make the first call, which puts the row back without animation before
        // anything is seen. The second call, the animated one, comes later from the event loop and
        // is therefore polled.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], std::make_pair(false, false));
        QTRY_COMPARE(calls.size(), std::size_t(2));
        EXPECT_EQ(calls[1], std::make_pair(true, true));
        // Hiding the pane makes the next show() a new appearance, which must play the whole
        // entrance again.
        pane.hide();
    }
}

// A row hovered while it waits to rise in keeps the rise; once in its place it casts the hover
// shadow a hovered row casts.
TEST(StaggeredEntrance, AHoveredRowCastsItsShadowOnceItHasRisenIn)
{
    QWidget pane;
    auto* row = new FlyoutRowCard(&pane);
    row->setAnimatesHover(false);
    StaggeredEntrance entrance(row, false, 0, 8, 0.05);
    row->setHovered(true);
    // A widget holds a single graphics effect, and setting another deletes the one before. A
    // shadow set now would destroy the effect that the entrance is still using, so the hover must
    // leave it alone.
    EXPECT_EQ(row->graphicsEffect(), entrance.effect()) << "the row still waits, hidden";
    entrance.setShown(true);
    QAbstractAnimation* rise = entrance.animation();
    ASSERT_NE(rise, nullptr);
    rise->pause();
    // The end of the rise frees the row's effect slot. The row has been hovered all along and gets
    // no new hover event, so the shadow has to be put on at this moment.
    rise->setCurrentTime(rise->totalDuration());
    EXPECT_NE(qobject_cast<QGraphicsDropShadowEffect*>(row->graphicsEffect()), nullptr);
}
