#pragma once

#include <QImage>
#include <QPointF>

namespace pellorin {

// The black shadow a flyout's bubble casts: the opaque parts of the bubble's picture blurred as
// three box passes of half-width `boxRadius` device pixels along the rows and three down the
// columns blur them (close to a Gaussian), on a canvas with room for the blur on every side.
//
// A wide blur leaves nothing finer than a few pixels, so it is made at a reduced scale: a pixel
// of the image stands for a square of the picture's pixels (its device pixel ratio is the
// picture's divided by the side of that square) and the painter's smooth scaling draws it back at
// full size, within a level or two of the full-size blur. The work and the memory shrink with the
// square of the scale. The last few shadows are kept, each for the reduced picture it was blurred
// from, so a flyout of an unchanged shape pays only for that reduction.
struct BubbleShadow {
    QImage image;
    // Where the image's top left stands relative to the picture's, in the picture's logical pixels.
    QPointF origin;

    // The shadow of `picture` (any format with alpha; it carries its device pixel ratio).
    static BubbleShadow of(const QImage& picture, int boxRadius);
    // The side of the square of picture pixels one image pixel stands for at `boxRadius`.
    static int scaleFor(int boxRadius);
};

} // namespace pellorin
