#include "flyout/FlyoutLazyColumn.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Before the scroll list says what is in view, the column makes rows for this much of its top.
constexpr double kDefaultView = 400;

bool holdsFocus(const QWidget* row)
{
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
    heights.resize(keys.size(), 0);
    std::map<QString, std::size_t> index;
    for (std::size_t each = 0; each < keys.size(); ++each)
        index.emplace(keys[each], each);
    // Rows whose item is gone leave on the next turn.
    bool changed = false;
    for (auto it = made_.begin(); it != made_.end();) {
        if (!index.contains(it->first)) {
            it->second->hide();
            it->second->deleteLater();
            it = made_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    keys_ = std::move(keys);
    heights_ = std::move(heights);
    index_ = std::move(index);
    // The rows that stay show their item as it is now.
    for (const auto& [key, row] : made_)
        rows_.bind(row, index_.at(key), false);
    relayout();
    if (changed)
        emit rowsChanged();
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
    for (const auto& [key, row] : made_)
        rows_.bind(row, index_.at(key), false);
    relayout();
}

QWidget* FlyoutLazyColumn::rowFor(const QString& key) const
{
    const auto found = made_.find(key);
    return found == made_.end() ? nullptr : found->second;
}

std::vector<QWidget*> FlyoutLazyColumn::rows() const
{
    std::vector<std::pair<std::size_t, QWidget*>> ordered;
    ordered.reserve(made_.size());
    for (const auto& [key, row] : made_)
        ordered.emplace_back(index_.at(key), row);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QWidget*> result;
    result.reserve(ordered.size());
    for (const auto& each : ordered)
        result.push_back(each.second);
    return result;
}

double FlyoutLazyColumn::itemTop(std::size_t index) const
{
    return index < tops_.size() ? tops_[index] : contentHeight();
}

double FlyoutLazyColumn::contentHeight() const
{
    if (keys_.empty())
        return 0;
    return tops_.back() + heightAt(keys_.size() - 1);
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
    for (const auto& [key, row] : made_)
        width = std::max(width, row->sizeHint().width());
    return {width, static_cast<int>(std::lround(contentHeight()))};
}

bool FlyoutLazyColumn::event(QEvent* event)
{
    // A row changed its fixed height (it opens or closes a line).
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

void FlyoutLazyColumn::resizeEvent(QResizeEvent* event)
{
    place();
    QWidget::resizeEvent(event);
}

double FlyoutLazyColumn::heightAt(std::size_t index) const
{
    if (const QWidget* row = rowFor(keys_[index]); row != nullptr && row->minimumHeight() == row->maximumHeight())
        return row->maximumHeight();
    return heights_[index];
}

void FlyoutLazyColumn::relayout()
{
    tops_.resize(keys_.size());
    double y = 0;
    // Only made rows can differ from their item's height: look those up, not every key.
    std::vector<double> own(heights_);
    for (const auto& [key, row] : made_) {
        if (row->minimumHeight() == row->maximumHeight())
            own[index_.at(key)] = row->maximumHeight();
    }
    for (std::size_t each = 0; each < keys_.size(); ++each) {
        tops_[each] = y;
        y += own[each] + spacing_;
    }
    const double total = keys_.empty() ? 0 : y - spacing_;
    setFixedHeight(static_cast<int>(std::lround(total)));
    place();
}

void FlyoutLazyColumn::place()
{
    if (placing_)
        return;
    placing_ = true;
    const double view = viewHeight_ < 0 ? kDefaultView : viewHeight_;
    const double low = viewTop_ - margin();
    const double high = viewTop_ + view + margin();
    // The first item that reaches into the range and the first that starts past it.
    const auto first = static_cast<std::size_t>(
        std::upper_bound(tops_.begin(), tops_.end(), low) - tops_.begin());
    const std::size_t begin = first == 0 ? 0 : first - 1;
    const auto end = static_cast<std::size_t>(std::upper_bound(tops_.begin(), tops_.end(), high) - tops_.begin());

    bool changed = false;
    // Rows out of range go aside, unless they hold the focus.
    for (auto it = made_.begin(); it != made_.end();) {
        const std::size_t at = index_.at(it->first);
        if ((at < begin || at >= end) && !holdsFocus(it->second)) {
            release(it->second);
            it = made_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (std::size_t each = begin; each < end && each < keys_.size(); ++each) {
        if (made_.contains(keys_[each]))
            continue;
        QWidget* row = nullptr;
        if (!spare_.empty()) {
            row = spare_.back();
            spare_.pop_back();
        } else {
            row = rows_.make(this);
        }
        made_.emplace(keys_[each], row);
        rows_.bind(row, each, true);
        changed = true;
    }
    const int width = this->width();
    for (const auto& [key, row] : made_) {
        const std::size_t at = index_.at(key);
        row->setGeometry(0, static_cast<int>(std::lround(tops_[at])), width,
                         static_cast<int>(std::lround(heightAt(at))));
        if (!row->isVisibleTo(this))
            row->show();
    }
    placing_ = false;
    if (changed) {
        updateGeometry();
        emit rowsChanged();
    }
}

void FlyoutLazyColumn::release(QWidget* row)
{
    row->hide();
    if (spare_.size() < spareLimit())
        spare_.push_back(row);
    else
        row->deleteLater();
}

} // namespace pellorin
