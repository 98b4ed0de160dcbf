#pragma once

class QImage;

namespace pellorin {

// Blurs the alpha channel of `image` (Format_Alpha8, or any 32-bit premultiplied format whose
// colour is one flat colour) in place with a Gaussian of standard deviation `sigma` pixels,
// approximated by three box blurs in each direction. Pixels beyond the edges count as
// transparent, so give the image room for the blur to spread. A sigma below 0.5 changes
// nothing.
void blurAlpha(QImage& image, double sigma);

} // namespace pellorin
