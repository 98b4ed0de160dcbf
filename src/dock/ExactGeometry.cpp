#include "dock/ExactGeometry.h"

#include "dock/WholePixels.h"

#include <QCoreApplication>
#include <QHash>
#include <QWidget>

#include <cmath>

namespace pellorin::ExactGeometry {

namespace {

// The exact rectangle of each placed widget. Read on every paint (a card's rectangle, its
// shadows' place), where a lookup of a property by name went through all of the class's
// properties first; kept until the widget goes. Widgets live on the main thread only.
QHash<const QWidget*, QRectF>& placed()
{
    static auto* rects = new QHash<const QWidget*, QRectF>();
    return *rects;
}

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
    QHash<const QWidget*, QRectF>& rects = placed();
    bool moved = false;
    if (const auto found = rects.find(widget); found != rects.end()) {
        moved = *found != rect;
        *found = rect;
    } else {
        rects.insert(widget, rect);
        QObject::connect(widget, &QObject::destroyed, [widget] { placed().remove(widget); });
    }
    const QRect whole = enclosing(rect);
    const bool samePixels = whole == widget->geometry();
    widget->setGeometry(whole);
    if (moved && samePixels) {
        QEvent event(exactMoveEventType());
        QCoreApplication::sendEvent(widget, &event);
    }
}

QEvent::Type exactMoveEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QRectF localRect(const QWidget* widget)
{
    const QHash<const QWidget*, QRectF>& rects = placed();
    const auto found = rects.constFind(widget);
    if (found == rects.constEnd())
        return QRectF(widget->rect());
    const QRectF rect = *found;
    if (enclosing(rect) != widget->geometry())
        return QRectF(widget->rect());
    return rect.translated(-QPointF(widget->pos()));
}

QRectF windowRect(const QWidget* widget)
{
    return localRect(widget).translated(QPointF(widget->mapTo(widget->window(), QPoint(0, 0))));
}

} // namespace pellorin::ExactGeometry
