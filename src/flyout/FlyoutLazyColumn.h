#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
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
// `spareLimit()`) and bound to the next items that come into view. The made rows stand among
// the column's children in the items' order, the order assistive technology reads them in.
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
    // of the event loop (one may be running the action that removed it). Costs a look at the
    // keys only where a made row's item moved: a list of any length with its rows in place
    // costs what the view holds, and the heights' sums.
    void setItems(std::vector<QString> keys, std::vector<double> heights);
    // The same with the keys read where they are needed (`keyAt(index)`, valid until the next
    // setItems): a long list need not make all its keys at once.
    void setItems(std::size_t count, std::function<QString(std::size_t)> keyAt, std::vector<double> heights);
    // New heights for the same items.
    void setHeights(std::vector<double> heights);
    // A new height for one item: the items above it keep their places, whatever the length of
    // the list.
    void setHeight(std::size_t index, double height);
    // The gap between rows.
    void setSpacing(double spacing);
    double spacing() const { return spacing_; }
    // Binds every made row again (what the items show changed, not which they are). Costs what
    // the view holds, and the places below a row whose height changed.
    void rebind();

    std::size_t count() const { return count_; }
    // The keys given as a list (none when they are read through a function).
    const std::vector<QString>& keys() const { return keys_; }
    QString key(std::size_t index) const { return keyAt_(index); }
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
    // A row made for an item, and where that item stands.
    struct Made {
        QString key;
        QWidget* row = nullptr;
        std::size_t index = 0;
    };

    void assign(std::size_t count, std::function<QString(std::size_t)> keyAt, std::vector<double> heights);
    double heightAt(std::size_t index) const;
    const Made* madeAt(std::size_t index) const;
    void relayout();
    // Lays out again where heights may have changed: from item `first` (the first whose given
    // height changed; count_ for none) and at the made rows, now and at the last layout.
    void relayoutFrom(std::size_t first);
    static bool holdsOwnHeight(const QWidget* row);
    void place();
    void keepChildOrder();
    void release(QWidget* row);

    Rows rows_;
    std::size_t count_ = 0;
    std::vector<QString> keys_;
    std::function<QString(std::size_t)> keyAt_;
    std::vector<double> heights_;
    // Each item's height as laid out (its row's own, where that wins) and its top.
    std::vector<double> laidOut_;
    std::vector<double> tops_;
    // The items whose made row gave its own height at the last layout.
    std::vector<std::size_t> ownHeights_;
    // A dozen or so: looked through, not indexed.
    std::vector<Made> made_;
    std::vector<QWidget*> spare_;
    double spacing_ = 0;
    double viewTop_ = 0;
    double viewHeight_ = -1;
    bool placing_ = false;
};

} // namespace pellorin
