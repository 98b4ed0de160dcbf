#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

namespace pellorin {

// The blurred image of a rounded rectangle (filled, or stroked inside its edge), for the
// shadows and glows of the views. Images are made once per size, corner, line,
// blur, colour and device pixel ratio and kept, so a paint only draws them.
struct BlurredShape {
    QImage image;
    // Where the image's top left lies relative to the shape's top left.
    QPointF origin;
};

// `corner` is the corner radius; `line` 0 fills the shape, above 0 strokes it that wide
// inside its edge; `radius` is the blur's radius (the Gaussian's spread is half of it). All
// lengths are in points.
const BlurredShape& blurredShape(QSizeF size, double corner, double line, double radius, const QColor& colour,
                                 qreal dpr);

// How far the image of a shape blurred with `radius` reaches past the shape on every side.
double blurredShapeMargin(double radius);

} // namespace pellorin
