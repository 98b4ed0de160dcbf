#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QRect>

class QPainter;

namespace pellorin {

// Painting a small part of a view (a frame of one moving piece): a shape that holds the whole
// exposed rectangle clips and fills there as the plain rectangle does, and an outline that
// stays clear of it need not be stroked. Each answer gives the same picture, made cheaper.
// An empty `exposed` stands for the whole view: it lies inside nothing.
namespace ExposedArea {

// Whether `exposed` lies wholly inside the continuous rounded rectangle of `rect` and
// `radius` (ContinuousShape). Quick and cautious: it may say no for a rectangle that only
// just fits in a corner.
bool liesInside(const QRect& exposed, const QRectF& rect, double radius);

// Whether `exposed` lies wholly inside `shape`; exact, and slower.
bool liesInside(const QRect& exposed, const QPainterPath& shape);

// Clips `painter` to the continuous rounded rectangle, or to `exposed` alone when that lies
// inside it.
void clipTo(QPainter& painter, const QRectF& rect, double radius, const QRect& exposed);

// `brush` as it falls on `rect` when the whole of `rect` is filled: a gradient laid out over
// the bounds of whatever it fills is laid out over `rect` once and for all, so that filling
// a part of `rect` shows that part of the whole gradient rather than all of it squeezed into
// the part. Any other brush as it stands.
QBrush spanning(const QBrush& brush, const QRectF& rect);

// Fills the continuous rounded rectangle with `brush`, as a plain rectangle when `exposed`
// lies inside it.
void fill(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush, const QRect& exposed);

} // namespace ExposedArea

} // namespace pellorin
