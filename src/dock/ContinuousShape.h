#pragma once

#include <QPainterPath>
#include <QRectF>

namespace pellorin {

// A rounded rectangle with continuous corners: each corner eases out of the straight edge
// over 1.6 × `radius` instead of meeting a circular arc at once, so the curvature grows
// smoothly (the corner smoothing of 60 % that the dock's shapes use). The radius is held to
// half the shorter side, where the shape becomes a capsule; a radius of 0 or less gives the
// plain rectangle.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);

// The same with the two top corners of `topRadius` and the two bottom ones of `bottomRadius`.
QPainterPath continuousRoundedRect(const QRectF& rect, double topRadius, double bottomRadius);

// The same shape inset by `inset` on every side with its radius reduced alike: the outline
// of a border drawn inside a shape, `inset` being half the line width.
QPainterPath continuousRoundedRectInset(const QRectF& rect, double radius, double inset);

} // namespace pellorin
