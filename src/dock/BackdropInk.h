#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

class QImage;

namespace pellorin {

// The ink of a card drawn straight over the desktop picture: `dark` when the backdrop behind
// it is bright.
enum class BackdropInk {
    light,
    dark,
};

// The ink a card takes at `luminance` (0 to 1), given the ink it has now (none for a card seen
// for the first time). The two thresholds keep an ink from flickering: a light card turns dark
// only above 0.30, a dark one turns light only below 0.22.
BackdropInk nextInk(std::optional<BackdropInk> current, double luminance);

// The stateless pieces of reading the desktop picture under the cards.
namespace WallpaperSampler {

// A decoded desktop picture: 8-bit red, green, blue, alpha per pixel, sRGB, alpha
// premultiplied, rows from the top down, width·4 bytes a row.
struct Pixels {
    std::int64_t width = 1;
    std::int64_t height = 1;
    QByteArray bytes;

    bool operator==(const Pixels&) const = default;
};

// How the picture is laid on the screen.
enum class Scaling {
    fill,    // scaled uniformly to cover the screen, centred, overflow cropped
    fit,     // scaled uniformly to fit inside, centred
    stretch, // each axis scaled to the screen
    center,  // not scaled, centred
};

// The scaling of a desktop's picture option word ("zoom", "scaled", "stretched", "centered",
// "wallpaper", "spanned"). Tiled and spanned pictures are taken as filling the screen, and so
// is anything unknown.
Scaling scaling(const QString& option);

// The picture at `path` as a thumbnail no larger than 256 pixels on its longer side, turned
// upright; none when it cannot be read.
std::optional<Pixels> load(const QString& path);

// The image drawn into a zero-filled sRGB premultiplied buffer; none for an empty image.
std::optional<Pixels> pixels(const QImage& image);

// Where `card` (screen coordinates, origin top left) falls in a picture of `pixelSize` laid on
// a screen whose full frame is `screen` with `scaling`.
QRectF pixelRect(const QRectF& card, const QRectF& screen, QSize pixelSize, Scaling scaling);

// The mean luminance (0 to 1, Rec. 709 weights on linear light) of a 6 × 6 grid of samples
// over `rect` (pixel coordinates), with the picture composited over the fill colour (0 to 1
// per channel) and darkened by a wash of opacity `shade`. Samples outside the picture take the
// fill colour.
double luminance(const Pixels& pixels, const QRectF& rect, double shade, double fillRed, double fillGreen,
                 double fillBlue);

// The mean opacity of the dock's dark wash (black 25 % at its top, 50 % at 0.50481 of its
// length, 25 % at its bottom) over the span from a to b, fractions of the wash's length.
double meanShade(double a, double b);

} // namespace WallpaperSampler

} // namespace pellorin
