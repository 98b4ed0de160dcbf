#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace pellorin {

// The water in the hydration card's glass: a pale back wave and the water's wave over a
// coloured body, clipped to a glass with a flat top and rounded bottom corners. Stateless:
// every frame the card passes the inputs afresh.
struct LiquidView {
    double level = 1;     // 0 empty, 1 full; drawn up to 1.2
    double phase = 0;     // radians
    double energy = 0;    // 0 ... 1: the waves up to 45 % higher
    double tilt = 0;      // -1 ... 1
    double rock = 0;      // -1 ... 1
    double strength = 0;  // how strongly tilt and rock show, 0 ... 1
    double warmth = 0;    // 0 ... 1: blue towards orange and red
    double headroom = 20; // points above a full glass's surface

    // The two waves paint() fills in `rect` at the dock scale `scale`, the back one first, and
    // the rows of `rect` their surfaces pass through: above those rows nothing is drawn, below
    // them the water covers the glass whole, whatever the phase. Only those rows change from
    // one frame of the water to the next, so long as the colours stay.
    struct Waves {
        QPainterPath back;
        QPainterPath water;
        QRectF band;
    };
    Waves waves(const QRectF& rect, double scale) const;

    // Draws in `rect` at the dock scale `scale`; with `waves`, those made for it.
    void paint(QPainter& painter, const QRectF& rect, double scale) const;
    void paint(QPainter& painter, const QRectF& rect, double scale, const Waves& waves) const;
    // The glass the water is clipped to, in `rect` at the dock scale `scale`.
    static QPainterPath glassShape(const QRectF& rect, double scale);
};

// A wave surface closed along the bottom of its rectangle.
struct WaveShape {
    double surfaceY = 0;
    double amplitude = 0;
    double wavelength = 1;
    double phase = 0;
    double tilt = 0;
    double rock = 0;

    QPainterPath path(const QRectF& rect) const;
};

} // namespace pellorin
