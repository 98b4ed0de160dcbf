#pragma once

#include <QPointF>

class QImage;

namespace pellorin {

// Cuts the fully transparent rows and columns off the edges of `image` (32-bit, premultiplied
// or not), so that a cached picture holds only what shows, and returns how far the kept part's
// top left lies from the image's, in points (the image's device pixel ratio). An image with
// nothing that shows becomes a null image.
//
// The cut on the top and the left is a whole number of points: the picture drawn at p + offset
// then lands every pixel where the whole image drawn at p did, also where p lies on half a
// pixel (a whole number added to p stays exact; a fraction such as 2/3 of a point would not,
// and could tip the rounding of the position by a pixel). Drawn through a scale, the raster
// engine picks its samples from the picture's own corner, and may pick a neighbouring one.
QPointF trimTransparentEdges(QImage& image);

} // namespace pellorin
