#pragma once

#include <QPixmap>
#include <QPointF>

#include <array>

class QPainter;

namespace pellorin {

// A picture drawn blurred by a radius that changes from frame to frame (a flyout sharpening as
// it comes in): the picture shrunk by a factor that grows with the radius and drawn back at its
// full size by the painter's smooth scaling. The shrunk copies are made once per picture, at a
// few set factors a fifth apart, so a frame costs a draw, not a scaling of the whole picture; a
// radius takes the copy of the nearest factor. A picture drawn only once (one taken afresh for
// each frame) is shrunk straight to its factor; one drawn again has the copies it still lacks
// made each from the next larger one.
class BlurLevels {
public:
    // The picture to draw from now on; its copies are made again when first needed.
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

    // Draws the picture at `at` (its top left, in the painter's coordinates) blurred by
    // `radius` logical pixels; sharp below 0.3.
    void draw(QPainter& painter, const QPointF& at, double radius);

    // The factor the picture is shrunk by for `radius`: 1 / (1 + 0.6 × radius).
    static double factorFor(double radius);

private:
    static constexpr int kLevels = 8;
    // The copy at level `index` (0 the smallest): made from the next larger one (made first if
    // need be) when `chained`, else from the picture.
    const QPixmap& level(int index, bool chained);

    QPixmap picture_;
    bool drawn_ = false;
    std::array<QPixmap, kLevels> levels_;
};

} // namespace pellorin
