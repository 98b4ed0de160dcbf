#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

namespace pellorin {

// The rows of a long list, made only where the list shows them. Put it in a FlyoutScrollList
// as its content: the column is as tall as all its items, but holds a row widget only for the
// items in view and `margin()` points past either end of the view.
//
// Each item has a key (stable for as long as the item is listed) and a height. A row belongs
// to its key: while its item stays in view or near it, the same widget shows it, whatever
// else moves, so a text field in it keeps its focus and caret. A row that holds the keyboard
// focus stays made even out of view. Rows that leave the view are kept aside (up to
// `spareLimit()`) and bound to the next items that come into view.
//
//     auto* column = new FlyoutLazyColumn({
//         .make = [](QWidget* parent) { return new NoteRow(parent); },
//         .bind = [&](QWidget* row, std::size_t index, bool fresh) {
//             static_cast<NoteRow*>(row)->show(notes[index], /*animated*/ !fresh);
//         }});
//     auto* list = new FlyoutScrollList(height, column);
//     column->setItems(keys, heights);   // whenever the items change
//     column->rebind();                   // when what the rows show changed, not the items
//
// A row's own height wins over its item's while the row is made and has a fixed height (a
// row opening a second line on an animation); the others take the height they were given.
class FlyoutLazyColumn final : public QWidget {
    Q_OBJECT
public:
    struct Rows {
        // Makes a row for the column (its parent); it is bound before it shows.
        std::function<QWidget*(QWidget* parent)> make;
        // Shows item `index` in `row`. `fresh` when the row was just made or showed another
        // item before: it takes its inputs without animation.
        std::function<void(QWidget* row, std::size_t index, bool fresh)> bind;
    };

    explicit FlyoutLazyColumn(Rows rows, QWidget* parent = nullptr);

    // The items, in order: one key and one height each (the vectors have the same length).
    // Rows of keys still listed keep their widget; rows of keys gone leave on the next turn
    // of the event loop (one may be running the action that removed it).
    void setItems(std::vector<QString> keys, std::vector<double> heights);
    // The gap between rows.
    void setSpacing(double spacing);
    double spacing() const { return spacing_; }
    // Binds every made row again (what the items show changed, not which they are).
    void rebind();

    std::size_t count() const { return keys_.size(); }
    const std::vector<QString>& keys() const { return keys_; }
    // The row showing `key`, or null when none is made for it.
    QWidget* rowFor(const QString& key) const;
    // The made rows, in the items' order.
    std::vector<QWidget*> rows() const;
    // The item's top in the column, and the column's whole height.
    double itemTop(std::size_t index) const;
    double contentHeight() const;
    // The part of the column in view (column coordinates); the scroll list keeps it up to date.
    void setVisibleRange(double top, double height);

    static constexpr double margin() { return 120; }
    static constexpr std::size_t spareLimit() { return 12; }

    QSize sizeHint() const override;
    // The rows take the list's width, however wide their own hints: only the height is held.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

signals:
    // Rows were made, bound to other items or let go.
    void rowsChanged();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double heightAt(std::size_t index) const;
    void relayout();
    void place();
    void release(QWidget* row);

    Rows rows_;
    std::vector<QString> keys_;
    std::vector<double> heights_;
    std::map<QString, std::size_t> index_;
    std::vector<double> tops_;
    std::map<QString, QWidget*> made_;
    std::vector<QWidget*> spare_;
    double spacing_ = 0;
    double viewTop_ = 0;
    double viewHeight_ = -1;
    bool placing_ = false;
};

} // namespace pellorin
