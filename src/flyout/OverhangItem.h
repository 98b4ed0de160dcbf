#pragma once

#include <QBoxLayout>
#include <QWidgetItem>

#include <algorithm>

namespace pellorin {

// A layout item for a widget that draws past its place by `overhang` points on every side
// (a scroll list whose rows cast shadows): the layout sees the place, the widget gets the
// place grown by the overhang.
class OverhangItem final : public QWidgetItem {
public:
    OverhangItem(QWidget* widget, int overhang) : QWidgetItem(widget), overhang_(overhang) { }

    // Adds `widget` to `layout` (whose widget becomes its parent) at `index` (-1: the end),
    // aligned in its cell by `alignment`.
    static void insert(QBoxLayout* layout, int index, QWidget* widget, int overhang, Qt::Alignment alignment = {})
    {
        if (layout->parentWidget() != nullptr && widget->parentWidget() != layout->parentWidget())
            widget->setParent(layout->parentWidget());
        auto* item = new OverhangItem(widget, overhang);
        item->setAlignment(alignment);
        layout->insertItem(index, item);
        widget->show();
    }

    QSize sizeHint() const override { return shrink(QWidgetItem::sizeHint()); }
    QSize minimumSize() const override { return shrink(QWidgetItem::minimumSize()); }
    QSize maximumSize() const override { return shrink(QWidgetItem::maximumSize()); }
    void setGeometry(const QRect& rect) override
    {
        if (!isEmpty())
            widget()->setGeometry(rect.adjusted(-overhang_, -overhang_, overhang_, overhang_));
    }
    QRect geometry() const override
    {
        return widget()->geometry().adjusted(overhang_, overhang_, -overhang_, -overhang_);
    }

private:
    QSize shrink(QSize size) const
    {
        const auto less = [this](int length) {
            return length >= QWIDGETSIZE_MAX ? length : std::max(length - 2 * overhang_, 0);
        };
        return {less(size.width()), less(size.height())};
    }

    int overhang_;
};

} // namespace pellorin
