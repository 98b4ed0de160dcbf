#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <array>
#include <utility>

class QPainter;

namespace pellorin {

// How many pieces a wave's surface is drawn with, across its rectangle.
inline constexpr int kWavePieces = 36;

// Where the points of a wave's surface stand across a rectangle for one wavelength, and the
// parts of their heights that stay while the wave moves.
struct WaveColumns {
    QRectF rect;
    double wavelength = -1;
    struct Column {
        double x = 0;
        double slope = 0;  // 2u - 1: the tilt's share
        double bow = 0;    // cos 2πu: the rock's share
        // The cosines and sines of 2πx / wavelength (front) and 2πx / (0.53 wavelength)
        // (behind), for where the point stands and how fast it moves.
        double cosFront = 1;
        double sinFront = 0;
        double cosBehind = 1;
        double sinBehind = 0;
    };
    std::array<Column, kWavePieces + 1> columns{};

    // Made for `r` and `length` unless they stand already.
    void follow(const QRectF& r, double length);
};

// A wave's outline: its corner below on the left, the points of its surface from left to right
// and its corner below on the right, closed back to the first.
using WaveOutline = std::array<QPointF, kWavePieces + 3>;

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
    //
    // Kept by the caller from frame to frame: what stays for one glass (where the surfaces'
    // points stand, the fills, the glass) is made only when the glass changes, and the
    // outlines' points move in place, so a frame allocates nothing.
    struct Waves {
        WaveOutline back;
        WaveOutline water;
        QRectF band;

        // Where the surfaces' points stand.
        WaveColumns backColumns;
        WaveColumns waterColumns;
        // The glass and the fills paint() made, for this glass, scale and warmth.
        QRectF rect;
        double scale = 0;
        double warmth = -1;
        QBrush backFill;
        QBrush waterFill;
        QPainterPath glass;
    };
    Waves waves(const QRectF& rect, double scale) const;
    // The same into `made`.
    void waves(Waves& made, const QRectF& rect, double scale) const;

    // Draws in `rect` at the dock scale `scale`; with `waves`, those made for it.
    void paint(QPainter& painter, const QRectF& rect, double scale) const;
    void paint(QPainter& painter, const QRectF& rect, double scale, Waves& waves) const;
    // The glass the water is clipped to, in `rect` at the dock scale `scale`.
    static QPainterPath glassShape(const QRectF& rect, double scale);

    // How fast the surfaces' points can move from now on, while every input changes at the rate
    // `rates` gives for it (per second, held over that time); `made` are the waves made for this
    // water now. A bound, not a guess: it starts from how fast each point of the outlines moves
    // now and adds the most the surfaces' speeding up can add, so the points may move less,
    // never more. Between its points an outline is straight, so no part of it moves further than
    // they do.
    struct SurfaceMotion {
        double speed = 0;        // points a second, the fastest point now
        double acceleration = 0; // points a second squared, the most at the amplitude now
        double amplitudeRate = 0;
        double amplitudeBend = 0;
        double accelerationPerAmplitude = 0;

        // How long from now until a point of either surface can have moved `distance` points up
        // or down; infinite when nothing moves.
        double secondsToMove(double distance) const;
    };
    SurfaceMotion surfaceMotion(const LiquidView& rates, const Waves& made, double scale) const;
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
    // The outline of that path into `outline`, with `columns` made for its rectangle and this
    // wavelength; the highest and lowest points of its surface.
    std::pair<double, double> place(WaveOutline& outline, const WaveColumns& columns) const;
};

} // namespace pellorin
