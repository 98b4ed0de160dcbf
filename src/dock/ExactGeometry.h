#pragma once

#include <QEvent>
#include <QRectF>

class QWidget;

// Widgets stand on whole pixels, but the dock's lengths are fractions of a point (a card is
// 190.674 × the dock scale wide). A widget placed here covers the smallest whole-pixel
// rectangle that holds its exact rectangle and draws its shape at the exact one, so shapes
// land where the numbers put them while input and repaints use the whole-pixel rectangle.
namespace pellorin::ExactGeometry {

// Places `widget` over the whole pixels holding `rect` (in its parent's coordinates) and
// remembers `rect`.
void place(QWidget* widget, const QRectF& rect);

// The exact rectangle in the widget's own coordinates; its whole rect() when it was never
// placed here (or was resized since by someone else).
QRectF localRect(const QWidget* widget);

// The exact rectangle in the coordinates of the widget's window.
QRectF windowRect(const QWidget* widget);

// The event type a widget receives when `place` moves its exact rectangle within the same whole
// pixels, where Qt sends no move or resize event.
QEvent::Type exactMoveEventType();

// The smallest whole-pixel rectangle holding `rect`.
QRect enclosing(const QRectF& rect);

} // namespace pellorin::ExactGeometry
