#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutScrollList.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace pellorin;

namespace {

constexpr int kRowHeight = 30;

// A list of `count` items of 30 points in a 300-point scroll list. Each row is a line edit
// that shows its item's key.
struct LazyList {
    explicit LazyList(int count)
    {
        column = new FlyoutLazyColumn({[this](QWidget* parent) {
                                           ++made;
                                           auto* row = new QLineEdit(parent);
                                           row->setFixedHeight(kRowHeight);
                                           return row;
                                       },
                                       [this](QWidget* row, std::size_t index, bool fresh) {
                                           ++bound;
                                           if (fresh)
                                               static_cast<QLineEdit*>(row)->setText(column->keys()[index]);
                                       }});
        list = std::make_unique<FlyoutScrollList>(300, column);
        setCount(count);
        list->resize(220, list->sizeHint().height());
        list->show();
        // The list's window holds the focus, as a flyout's root does: no row is being edited.
        list->setFocus();
        QApplication::setActiveWindow(list.get());
        QCoreApplication::processEvents();
    }

    void setCount(int count, bool reversed = false)
    {
        std::vector<QString> keys;
        for (int each = 0; each < count; ++each)
            keys.push_back(QStringLiteral("item %1").arg(each));
        if (reversed)
            std::reverse(keys.begin(), keys.end());
        column->setItems(keys, std::vector<double>(keys.size(), kRowHeight));
    }

    QScrollBar* bar() const { return list->scrollArea()->verticalScrollBar(); }
    QLineEdit* row(int item) const
    {
        return static_cast<QLineEdit*>(column->rowFor(QStringLiteral("item %1").arg(item)));
    }
    void scrollTo(int value)
    {
        bar()->setValue(value);
        QCoreApplication::processEvents();
    }

    FlyoutLazyColumn* column = nullptr;
    std::unique_ptr<FlyoutScrollList> list;
    int made = 0;
    int bound = 0;
};

// The most rows the column may hold for a 300-point view: the view, its overhang and the
// margin on both sides, plus one partly shown row at each end.
int mostRows()
{
    const double reach = 300 + 2 * FlyoutScrollList::overhang() + 2 * FlyoutLazyColumn::margin();
    return static_cast<int>(reach / kRowHeight) + 2;
}

// The column's rows in the order assistive technology reads them: its accessible children
// that show.
std::vector<QWidget*> readOrder(QWidget* column)
{
    std::vector<QWidget*> read;
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(column);
    for (int each = 0; tree != nullptr && each < tree->childCount(); ++each) {
        QAccessibleInterface* child = tree->child(each);
        auto* row = child != nullptr ? qobject_cast<QWidget*>(child->object()) : nullptr;
        if (row != nullptr && row->isVisibleTo(column))
            read.push_back(row);
    }
    return read;
}

} // namespace

TEST(FlyoutLazyColumn, AssistiveTechnologyReadsTheRowsInTheirOrderOnTheScreen)
{
    struct Case {
        const char* name;
        int count;
        std::function<void(LazyList&)> change;
    };
    const Case cases[] = {
        {"items reversed", 14, [](LazyList& lazy) { lazy.setCount(14, true); }},
        {"spare rows bound to items above", 1000,
         [](LazyList& lazy) {
             lazy.scrollTo(3000);
             lazy.scrollTo(1500);
         }},
    };
    for (const Case& c : cases) {
        LazyList lazy(c.count);
        c.change(lazy);
        QCoreApplication::processEvents();
        const std::vector<QWidget*> read = readOrder(lazy.column);
        ASSERT_EQ(read.size(), lazy.column->rows().size()) << c.name;
        for (std::size_t each = 1; each < read.size(); ++each)
            EXPECT_LT(read[each - 1]->y(), read[each]->y()) << c.name << ", row " << each;
    }
}

TEST(FlyoutLazyColumn, MakesRowsOnlyForTheViewAndReusesThemWhileScrolling)
{
    LazyList lazy(10000);
    EXPECT_EQ(lazy.column->height(), 10000 * kRowHeight) << "the column is as tall as every item";
    EXPECT_LE(static_cast<int>(lazy.column->rows().size()), mostRows());
    EXPECT_LE(lazy.made, mostRows());
    ASSERT_NE(lazy.row(0), nullptr);
    EXPECT_EQ(lazy.row(0)->text(), QStringLiteral("item 0"));
    EXPECT_EQ(lazy.row(0)->geometry(), QRect(0, 0, lazy.column->width(), kRowHeight));
    EXPECT_EQ(lazy.row(300), nullptr);

    // Step down the list a view at a time: the rows in view are made and placed, rows that
    // left are used again, and no more than a view's worth exists at any time.
    const int madeAtTop = lazy.made;
    for (int value = 300; value <= 6000; value += 300) {
        lazy.scrollTo(value);
        const int first = value / kRowHeight;
        ASSERT_NE(lazy.row(first), nullptr) << "at " << value;
        EXPECT_EQ(lazy.row(first)->text(), QStringLiteral("item %1").arg(first));
        EXPECT_EQ(lazy.row(first)->y(), first * kRowHeight);
        EXPECT_TRUE(lazy.row(first)->isVisible());
        EXPECT_LE(static_cast<int>(lazy.column->rows().size()), mostRows()) << "at " << value;
    }
    EXPECT_EQ(lazy.row(0), nullptr) << "far out of view";
    EXPECT_LE(lazy.made, madeAtTop + static_cast<int>(FlyoutLazyColumn::spareLimit()) + 10)
        << "rows are used again rather than made";
    lazy.scrollTo(lazy.bar()->maximum());
    EXPECT_NE(lazy.row(9999), nullptr) << "the last item at the end";
}

TEST(FlyoutLazyColumn, ARowBeingTypedInKeepsItsFocusAndCaretOutOfViewAndAcrossNewItems)
{
    LazyList lazy(1000);
    QLineEdit* typed = lazy.row(2);
    ASSERT_NE(typed, nullptr);
    typed->setFocus();
    QTRY_VERIFY(typed->hasFocus());
    QTest::keyClicks(typed, QStringLiteral("abc"));
    typed->setCursorPosition(4);

    lazy.scrollTo(15000);
    lazy.setCount(1200);
    lazy.column->rebind();
    EXPECT_EQ(lazy.row(2), typed) << "the focused row stays made out of view";
    lazy.scrollTo(0);
    EXPECT_EQ(lazy.row(2), typed);
    EXPECT_TRUE(typed->hasFocus());
    EXPECT_EQ(typed->text(), QStringLiteral("item 2abc"));
    EXPECT_EQ(typed->cursorPosition(), 4);
}

TEST(FlyoutLazyColumn, KeepsTheScrollPositionAcrossAHeightChange)
{
    LazyList lazy(1000);
    lazy.scrollTo(4500);
    const FlyoutLazyColumn* column = lazy.column;
    lazy.list->setListHeight(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(lazy.list->listHeight(), 200);
    EXPECT_EQ(lazy.list->height(), 200 + 2 * FlyoutScrollList::overhang());
    EXPECT_EQ(lazy.list->content(), column) << "the same content, not a new list";
    EXPECT_EQ(lazy.bar()->value(), 4500);
    EXPECT_NE(lazy.row(150), nullptr);
    lazy.list->setListHeight(400);
    QCoreApplication::processEvents();
    EXPECT_EQ(lazy.bar()->value(), 4500);
}

TEST(FlyoutLazyColumn, KeepsEachRowWithItsKeyWhenTheItemsAreReordered)
{
    // 14 rows of 30 points all stand within the view and its margin.
    LazyList lazy(14);
    std::vector<QLineEdit*> before;
    for (int each = 0; each < 14; ++each) {
        before.push_back(lazy.row(each));
        ASSERT_NE(before.back(), nullptr) << "item " << each;
    }
    const int made = lazy.made;

    lazy.setCount(14, true);
    QCoreApplication::processEvents();
    for (int each = 0; each < 14; ++each) {
        EXPECT_EQ(lazy.row(each), before[static_cast<std::size_t>(each)]) << "item " << each;
        EXPECT_EQ(lazy.row(each)->y(), (13 - each) * kRowHeight) << "item " << each;
    }
    EXPECT_EQ(lazy.made, made);

    // Items that leave take their rows with them; the others keep theirs.
    lazy.setCount(10, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(lazy.row(12), nullptr);
    EXPECT_EQ(lazy.row(3), before[3]);
    EXPECT_EQ(lazy.row(3)->y(), 6 * kRowHeight);
    EXPECT_EQ(lazy.column->height(), 10 * kRowHeight);
}

TEST(FlyoutLazyColumn, NewHeightsAndShiftedItemsKeepTheRows)
{
    LazyList lazy(10000);
    QLineEdit* first = lazy.row(0);
    QLineEdit* second = lazy.row(1);
    ASSERT_NE(first, nullptr);
    // (A made row's own fixed height wins over its item's: the last item is not made.)
    std::vector<double> heights(10000, kRowHeight);
    heights[9999] = 2 * kRowHeight;
    lazy.column->setHeights(heights);
    QCoreApplication::processEvents();
    EXPECT_EQ(lazy.row(0), first);
    EXPECT_EQ(lazy.row(1), second);
    EXPECT_EQ(lazy.column->contentHeight(), 10001 * kRowHeight);
    EXPECT_EQ(lazy.column->height(), 10001 * kRowHeight);
    // An item taken from the front moves every row up a place and keeps the rest with theirs.
    std::vector<QString> keys;
    for (int each = 1; each < 10000; ++each)
        keys.push_back(QStringLiteral("item %1").arg(each));
    lazy.column->setItems(keys, std::vector<double>(keys.size(), kRowHeight));
    QCoreApplication::processEvents();
    EXPECT_EQ(lazy.row(0), nullptr);
    EXPECT_EQ(lazy.row(1), second);
    EXPECT_EQ(second->y(), 0);
    EXPECT_EQ(second->text(), "item 1");
}

namespace {

// Where every item stands when each takes its made row's own fixed height, else the height
// it was given, with `spacing` between items.
std::vector<double> expectedTops(const LazyList& lazy, const std::vector<double>& given, double spacing)
{
    std::vector<double> tops;
    double y = 0;
    for (std::size_t each = 0; each < given.size(); ++each) {
        tops.push_back(y);
        const QWidget* row = lazy.column->rowFor(lazy.column->keys()[each]);
        const bool own = row != nullptr && row->minimumHeight() == row->maximumHeight();
        y += (own ? row->maximumHeight() : given[each]) + spacing;
    }
    return tops;
}

} // namespace

// One item's new height, a row's own height growing, shrinking or given up: every item stands
// where the whole list laid out again would put it.
TEST(FlyoutLazyColumn, OneHeightChangedPlacesEveryItemAsAWholeLayoutWould)
{
    LazyList lazy(2000);
    lazy.column->setSpacing(2);
    std::vector<double> given(2000, kRowHeight);
    QLineEdit* third = lazy.row(3);
    ASSERT_NE(third, nullptr);
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"an item out of view grows", [&] { given[1500] = 75; lazy.column->setHeight(1500, 75); }},
        {"the first item shrinks under its row's own height", [&] { given[0] = 10; lazy.column->setHeight(0, 10); }},
        {"a row's own height grows", [&] { third->setFixedHeight(50); }},
        {"an item under a row's own height", [&] { given[3] = 90; lazy.column->setHeight(3, 90); }},
        {"a row gives up its own height",
         [&] {
             third->setMinimumHeight(0);
             third->setMaximumHeight(QWIDGETSIZE_MAX);
             lazy.column->rebind();
         }},
        {"the last item", [&] { given[1999] = 5; lazy.column->setHeight(1999, 5); }},
    };
    for (const auto& step : steps) {
        step.change();
        QCoreApplication::processEvents();
        const std::vector<double> tops = expectedTops(lazy, given, 2);
        for (std::size_t each = 0; each < tops.size(); ++each)
            ASSERT_EQ(lazy.column->itemTop(each), tops[each]) << step.name << ", item " << each;
        EXPECT_EQ(lazy.column->height(), std::lround(tops.back() + given.back())) << step.name;
        EXPECT_EQ(third->y(), std::lround(tops[3])) << step.name;
    }
}

TEST(FlyoutLazyColumn, RowsWiderThanTheListTakeTheListsWidth)
{
    // Rows whose natural width is far more than the list's: they are laid out to the list's
    // width (and elide or wrap), not cut off at its right edge.
    FlyoutLazyColumn* column = nullptr;
    column = new FlyoutLazyColumn({[](QWidget* parent) {
                                             auto* row = new QLabel(parent);
                                             row->setFixedHeight(kRowHeight);
                                             return row;
                                         },
                                         [&column](QWidget* row, std::size_t index, bool) {
                                             static_cast<QLabel*>(row)->setText(
                                                 column->keys()[index] + QString(120, QLatin1Char('x')));
                                         }});
    FlyoutScrollList list(300, column);
    column->setItems({QStringLiteral("a"), QStringLiteral("b")}, {kRowHeight, kRowHeight});
    list.resize(220, list.sizeHint().height());
    list.show();
    QCoreApplication::processEvents();
    const int inner = list.width() - 2 * FlyoutScrollList::overhang();
    ASSERT_EQ(column->rows().size(), 2U);
    EXPECT_EQ(column->width(), inner);
    for (const QWidget* row : column->rows())
        EXPECT_EQ(row->width(), inner);
}

TEST(FlyoutScrollList, DropsTheFadeOnceShownAtAHeightThatFits)
{
    // Measured while hidden at a height its content overflows, the list fades its lower edge;
    // shown at a height the content fits in, it draws without the fade.
    QWidget window;
    auto* content = new QWidget;
    content->setFixedHeight(120);
    auto* list = new FlyoutScrollList(0, content, false, &window);
    list->setListHeight(1);
    QGraphicsEffect* fade = list->scrollArea()->viewport()->graphicsEffect();
    ASSERT_NE(fade, nullptr) << "faded before it is shown";
    EXPECT_TRUE(fade->isEnabled());
    list->setListHeight(300);
    window.resize(240, 400);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->isVisible());
    QGraphicsEffect* after = list->scrollArea()->viewport()->graphicsEffect();
    EXPECT_TRUE(after == nullptr || !after->isEnabled());
    EXPECT_EQ(list->maskOpacityAt(list->height() / 2.0), 1.0);
}
