#include "dock/ExactGeometry.h"

#include "dock/WholePixels.h"

#include <QVariant>
#include <QWidget>

#include <cmath>

namespace pellorin::ExactGeometry {

namespace {

constexpr const char* kProperty = "pellorinExactRect";

} // namespace

QRect enclosing(const QRectF& rect)
{
    // A hair of tolerance keeps a rectangle that ends on a whole pixel (up to rounding) from
    // taking one more.
    constexpr double tolerance = 1e-6;
    const int left = static_cast<int>(std::floor(rect.left() + tolerance));
    const int top = static_cast<int>(std::floor(rect.top() + tolerance));
    const int right = wholePixels(rect.right() - tolerance);
    const int bottom = wholePixels(rect.bottom() - tolerance);
    return QRect(QPoint(left, top), QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

void place(QWidget* widget, const QRectF& rect)
{
    widget->setProperty(kProperty, rect);
    widget->setGeometry(enclosing(rect));
}

QRectF localRect(const QWidget* widget)
{
    const QVariant stored = widget->property(kProperty);
    if (!stored.isValid())
        return QRectF(widget->rect());
    const QRectF rect = stored.toRectF();
    if (enclosing(rect) != widget->geometry())
        return QRectF(widget->rect());
    return rect.translated(-QPointF(widget->pos()));
}

QRectF windowRect(const QWidget* widget)
{
    return localRect(widget).translated(QPointF(widget->mapTo(widget->window(), QPoint(0, 0))));
}

} // namespace pellorin::ExactGeometry
