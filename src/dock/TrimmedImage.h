#pragma once

class QImage;

namespace pellorin {

// Cuts the fully transparent columns off the right of `image` (32-bit, premultiplied or not)
// and its fully transparent rows off the bottom, all but two of each, so that a cached picture
// holds little more than what shows. The top left stays where it is: the picture is drawn at
// the same place as before, and every way the raster engine places and samples it (rounding
// its corner to a device pixel, sampling it through a scale) starts from that corner, so the
// pixels come out the same. The two clear pixels kept past what shows are what a scaled or
// smoothed draw reads at the picture's new edge, as it read them before. An image with nothing
// that shows becomes a null image.
void trimTransparentEdges(QImage& image);

} // namespace pellorin
