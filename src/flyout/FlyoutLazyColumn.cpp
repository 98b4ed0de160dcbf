/*
 * Shows a long list with few widgets by keeping a top and a height for each item and row widgets
 * mainly for the items near the view. Changes to items or heights go through relayoutFrom, which
 * brings the tops up to date, sets the column's height and ends in place. Scrolling and resizing
 * leave the tops alone and go straight to place, which releases rows out of range, makes or reuses
 * rows for items that came into it, and positions them. The made rows refer to items by index, so
 * assign corrects those indexes before anything is laid out again.
 */
#include "flyout/FlyoutLazyColumn.h"

#include "flyout/ReadingOrder.h"

#include <QApplication>
#include <QEvent>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Before the scroll list says what is in view, the column makes rows for this much of its top.
constexpr double kDefaultView = 400;

bool holdsFocus(const QWidget* row)
{
    // isAncestorOf is false for the row itself, hence the separate comparison.
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == row || row->isAncestorOf(focus));
}

} // namespace

FlyoutLazyColumn::FlyoutLazyColumn(Rows rows, QWidget* parent) : QWidget(parent), rows_(std::move(rows))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
}

void FlyoutLazyColumn::setItems(std::vector<QString> keys, std::vector<double> heights)
{
    const std::size_t count = keys.size();
    keys_ = std::move(keys);
    // The function reads the member and not the moved-from argument, so it holds until the next
    // setItems replaces it.
    assign(count, [this](std::size_t index) { return keys_[index]; }, std::move(heights));
}

void FlyoutLazyColumn::setItems(std::size_t count, std::function<QString(std::size_t)> keyAt,
                                std::vector<double> heights)
{
    keys_.clear();
    assign(count, std::move(keyAt), std::move(heights));
}

void FlyoutLazyColumn::assign(std::size_t count, std::function<QString(std::size_t)> keyAt,
                              std::vector<double> heights)
{
    heights.resize(count, 0);
    // Where each made row's item stands now: most often where it stood.
    std::vector<Made*> moved;
    for (Made& made : made_) {
        if (made.index < count && keyAt(made.index) == made.key)
            continue;
        moved.push_back(&made);
    }
    bool changed = false;
    // Searches the new list only for rows that are no longer at their old index, and stops once
    // all of them are found. When A, B, C becomes A, C, row A is still in place; C is found at
    // index 1 and keeps its widget, while B is not found and goes.
    if (!moved.empty()) {
        QHash<QString, Made*> looked;
        for (Made* made : moved)
            looked.insert(made->key, made);
        // Indexed by position in made_, to which `moved` also holds pointers, so made_ must not
        // grow or shrink before the erase below.
        std::vector<char> found(made_.size(), 0);
        for (std::size_t each = 0; each < count && !looked.isEmpty(); ++each) {
            if (Made* made = looked.take(keyAt(each)); made != nullptr) {
                made->index = each;
                found[static_cast<std::size_t>(made - made_.data())] = 1;
            }
        }
        // Rows whose item is gone leave on the next turn.
        for (Made* made : moved) {
            if (!found[static_cast<std::size_t>(made - made_.data())]) {
                made->row->hide();
                made->row->deleteLater();
                made->row = nullptr;
                changed = true;
            }
        }
        std::erase_if(made_, [](const Made& made) { return made.row == nullptr; });
    }
    count_ = count;
    keyAt_ = std::move(keyAt);
    heights_ = std::move(heights);
    // The rows that stay show their item as it is now.
    for (const Made& made : made_)
        rows_.bind(made.row, made.index, false);
    // Comes after the binding, so a fixed height that a row took there is counted.
    relayout();
    if (changed)
        emit rowsChanged();
}

void FlyoutLazyColumn::setHeights(std::vector<double> heights)
{
    heights.resize(count_, 0);
    heights_ = std::move(heights);
    relayout();
}

void FlyoutLazyColumn::setHeight(std::size_t index, double height)
{
    // An index past the end is ignored.
    if (index >= count_ || heights_[index] == height)
        return;
    heights_[index] = height;
    relayoutFrom(index);
}

void FlyoutLazyColumn::setSpacing(double spacing)
{
    if (spacing == spacing_)
        return;
    spacing_ = spacing;
    relayout();
}

void FlyoutLazyColumn::rebind()
{
    for (const Made& made : made_)
        rows_.bind(made.row, made.index, false);
    // Starting at count_ says that no given height changed; only rows with a height of their own
    // can then move anything.
    relayoutFrom(count_);
}

QWidget* FlyoutLazyColumn::rowFor(const QString& key) const
{
    const auto found = std::find_if(made_.begin(), made_.end(), [&](const Made& made) { return made.key == key; });
    return found == made_.end() ? nullptr : found->row;
}

const FlyoutLazyColumn::Made* FlyoutLazyColumn::madeAt(std::size_t index) const
{
    const auto found =
        std::find_if(made_.begin(), made_.end(), [index](const Made& made) { return made.index == index; });
    return found == made_.end() ? nullptr : &*found;
}

std::vector<QWidget*> FlyoutLazyColumn::rows() const
{
    // made_ is in the order the rows were made, not the items' order, so a copy is sorted.
    std::vector<Made> ordered(made_);
    std::sort(ordered.begin(), ordered.end(), [](const Made& a, const Made& b) { return a.index < b.index; });
    std::vector<QWidget*> result;
    result.reserve(ordered.size());
    for (const Made& made : ordered)
        result.push_back(made.row);
    return result;
}

double FlyoutLazyColumn::itemTop(std::size_t index) const
{
    // An index past the last item gives the bottom of the content.
    return index < tops_.size() ? tops_[index] : contentHeight();
}

double FlyoutLazyColumn::contentHeight() const
{
    if (count_ == 0)
        return 0;
    return tops_.back() + heightAt(count_ - 1);
}

void FlyoutLazyColumn::setVisibleRange(double top, double height)
{
    if (top == viewTop_ && height == viewHeight_)
        return;
    viewTop_ = top;
    viewHeight_ = height;
    place();
}

QSize FlyoutLazyColumn::sizeHint() const
{
    int width = 0;
    // The width depends on which rows happen to be made, which is why place calls updateGeometry
    // after changing them.
    for (const Made& made : made_)
        width = std::max(width, made.row->sizeHint().width());
    return {width, static_cast<int>(std::lround(contentHeight()))};
}

bool FlyoutLazyColumn::event(QEvent* event)
{
    // A row changed its fixed height (it opens or closes a line).
    if (event->type() == QEvent::LayoutRequest)
        relayoutFrom(count_);
    return QWidget::event(event);
}

void FlyoutLazyColumn::resizeEvent(QResizeEvent* event)
{
    place();
    QWidget::resizeEvent(event);
}

bool FlyoutLazyColumn::holdsOwnHeight(const QWidget* row)
{
    // Equal limits are what setFixedHeight leaves behind; a row without such a height takes the
    // one given for its item.
    return row->minimumHeight() == row->maximumHeight();
}

double FlyoutLazyColumn::heightAt(std::size_t index) const
{
    if (const Made* made = madeAt(index); made != nullptr && holdsOwnHeight(made->row))
        return made->row->maximumHeight();
    return heights_[index];
}

void FlyoutLazyColumn::relayout()
{
    laidOut_ = heights_;
    // These indexes may belong to the items listed before, so none of them may be used to give a
    // height back.
    ownHeights_.clear();
    relayoutFrom(0);
}

// Relies on the tops and laid-out heights before `first` still being right, and moves `first` up
// to the earliest made row whose height differs from the last layout. A row that opens from 20 to
// 44 at item 2 thus leaves items 0 and 1 untouched, even when the call came with count_.
void FlyoutLazyColumn::relayoutFrom(std::size_t first)
{
    laidOut_.resize(count_);
    tops_.resize(count_);
    // A row holding its own height keeps it here; the new given height waits in heights_ until the
    // row lets go.
    if (first < count_ && std::find(ownHeights_.begin(), ownHeights_.end(), first) == ownHeights_.end())
        laidOut_[first] = heights_[first];
    // Only made rows can differ from their item's height: look those up, not every key. A row
    // that held its own height before and no longer does gives its item's back.
    std::vector<std::size_t> own;
    for (const Made& made : made_) {
        if (!holdsOwnHeight(made.row))
            continue;
        own.push_back(made.index);
        const double height = made.row->maximumHeight();
        if (laidOut_[made.index] != height) {
            laidOut_[made.index] = height;
            first = std::min(first, made.index);
        }
    }
    for (const std::size_t index : ownHeights_) {
        if (index >= count_ || std::find(own.begin(), own.end(), index) != own.end())
            continue;
        if (laidOut_[index] != heights_[index]) {
            laidOut_[index] = heights_[index];
            first = std::min(first, index);
        }
    }
    ownHeights_ = std::move(own);
    // Continues from the item above. With heights of 20 and a spacing of 4 the tops are 0, 24, 48;
    // if item 1 grows to 30, y starts at 0 + 20 + 4 = 24, item 2 moves to 58 and the total is 78,
    // with no gap after the last item.
    double y = first == 0 || first > count_ ? 0 : tops_[first - 1] + laidOut_[first - 1] + spacing_;
    for (std::size_t each = first; each < count_; ++each) {
        tops_[each] = y;
        y += laidOut_[each] + spacing_;
    }
    const double total = count_ == 0 ? 0 : tops_.back() + laidOut_.back();
    // The tops must be complete by now, because a new height can resize the column and run place
    // from resizeEvent. The call below is still needed when tops moved but the height stayed the
    // same.
    setFixedHeight(static_cast<int>(std::lround(total)));
    place();
}

void FlyoutLazyColumn::place()
{
    // Making, binding or showing a row may lead back here; a nested pass would change made_ while
    // the outer one is walking it.
    if (placing_)
        return;
    placing_ = true;
    const double view = viewHeight_ < 0 ? kDefaultView : viewHeight_;
    // A view of 400 at top 300 gives the range 180 to 820. With rows of 50 and no spacing, the
    // first top past 180 is item 4, so `begin` steps back to item 3, which spans 150 to 200; the
    // first top past 820 is item 17, so items 3 to 16 are made.
    const double low = viewTop_ - margin();
    const double high = viewTop_ + view + margin();
    // The first item that reaches into the range and the first that starts past it.
    const auto first = static_cast<std::size_t>(
        std::upper_bound(tops_.begin(), tops_.end(), low) - tops_.begin());
    const std::size_t begin = first == 0 ? 0 : first - 1;
    const auto end = static_cast<std::size_t>(std::upper_bound(tops_.begin(), tops_.end(), high) - tops_.begin());

    bool changed = false;
    // Rows out of range go aside, unless they hold the focus.
    std::erase_if(made_, [&](const Made& made) {
        if ((made.index >= begin && made.index < end) || holdsFocus(made.row))
            return false;
        release(made.row);
        changed = true;
        return true;
    });
    for (std::size_t each = begin; each < end && each < count_; ++each) {
        if (madeAt(each) != nullptr)
            continue;
        QWidget* row = nullptr;
        if (!spare_.empty()) {
            row = spare_.back();
            spare_.pop_back();
        } else {
            row = rows_.make(this);
        }
        // Entered before it is bound, so rowFor already finds the row while the bind function
        // runs.
        made_.push_back({keyAt_(each), row, each});
        rows_.bind(row, each, true);
        changed = true;
    }
    const int width = this->width();
    for (const Made& made : made_) {
        made.row->setGeometry(0, static_cast<int>(std::lround(tops_[made.index])), width,
                              static_cast<int>(std::lround(heightAt(made.index))));
        // Asks whether the row would show if the column did; isVisible would be false for every
        // row while the column itself is hidden.
        if (!made.row->isVisibleTo(this))
            made.row->show();
    }
    keepChildOrder();
    // Cleared before the signal, so a slot that scrolls or changes the items gets a full
    // placement.
    placing_ = false;
    if (changed) {
        updateGeometry();
        emit rowsChanged();
    }
}

// A spare row bound to an item above the others, or a row made for it, comes last among the
// column's children: the rows are kept there in the items' order.
void FlyoutLazyColumn::keepChildOrder()
{
    std::vector<const Made*> byItem;
    byItem.reserve(made_.size());
    for (const Made& made : made_)
        byItem.push_back(&made);
    std::sort(byItem.begin(), byItem.end(), [](const Made* a, const Made* b) { return a->index < b->index; });
    std::vector<QWidget*> rows;
    rows.reserve(byItem.size());
    for (const Made* made : byItem)
        rows.push_back(made->row);
    keepReadingOrder(rows);
}

void FlyoutLazyColumn::release(QWidget* row)
{
    // A spare stays a hidden child of the column until place takes it again. The caller drops the
    // row's entry from made_.
    row->hide();
    if (spare_.size() < spareLimit())
        spare_.push_back(row);
    else
        row->deleteLater();
}

} // namespace pellorin
