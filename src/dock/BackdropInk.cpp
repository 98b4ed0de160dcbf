/*
 * Turns the desktop picture behind a card into a choice of light or dark ink. A picture file is
 * decoded to a small sRGB buffer, the card's screen rectangle is mapped into that buffer's pixels,
 * and the luminance of a grid of samples there, darkened by the wash, is averaged and compared
 * with two thresholds. The functions share no mutable state: the caller passes each result on to
 * the next step and remembers the ink a card has now.
 */
#include "dock/BackdropInk.h"

#include "platform/files/RegularFile.h"

#include <QColorSpace>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pellorin {

namespace {

constexpr double kDarkAbove = 0.30;
constexpr double kLightBelow = 0.22;

constexpr int kThumbnailSide = 256;
// Larger than any picture a desktop shows; only a file that is no picture is refused.
constexpr std::int64_t kMaxPictureBytes = std::int64_t(1) << 30;
constexpr int kGrid = 6;

// Where the wash is darkest, as a fraction of its length, and its opacities.
constexpr double kWashPeak = 0.50481;
constexpr double kWashEdgeOpacity = 0.25;
constexpr double kWashPeakOpacity = 0.5;

double linearLight(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double washOpacity(double t)
{
    // Written as a negation so that a NaN also lands on 0.
    if (!(t >= 0.0))
        t = 0.0;
    if (t >= 1.0)
        t = 1.0;
    // Rises linearly to the peak, then falls back to the edge opacity: halfway to the peak gives
    // 0.25 + 0.25 / 2 = 0.375.
    const double rise = kWashPeakOpacity - kWashEdgeOpacity;
    if (t <= kWashPeak)
        return kWashEdgeOpacity + rise * t / kWashPeak;
    return kWashPeakOpacity - rise * (t - kWashPeak) / (1.0 - kWashPeak);
}

} // namespace

// Between the thresholds the card keeps its ink: at 0.25 a dark card stays dark and a light one
// stays light. A card without an ink is not equal to `dark`, so it has to pass the upper threshold
// as a light one does.
BackdropInk nextInk(std::optional<BackdropInk> current, double luminance)
{
    if (current == BackdropInk::dark)
        return luminance >= kLightBelow ? BackdropInk::dark : BackdropInk::light;
    return luminance > kDarkAbove ? BackdropInk::dark : BackdropInk::light;
}

namespace WallpaperSampler {

// The match is exact, capitals included; a word that differs in any letter fills the screen.
Scaling scaling(const QString& option)
{
    if (option == QLatin1String("scaled"))
        return Scaling::fit;
    if (option == QLatin1String("stretched"))
        return Scaling::stretch;
    if (option == QLatin1String("centered"))
        return Scaling::center;
    return Scaling::fill;
}

std::optional<Pixels> load(const QString& path)
{
    // The picture lives in the user's folders: only a regular file, opened without waiting.
    const std::unique_ptr<QFile> file = RegularFile::open(path, kMaxPictureBytes);
    if (!file)
        return std::nullopt;
    // The reader does not own the file, so `file` has to outlive the read below.
    QImageReader reader(file.get());
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Scaling while decoding spares the memory of the full picture; smaller pictures keep their
    // size. Very flat ones need the minimum of 1: 4000 × 10 would scale to 256 × 0. The size is
    // the one before the picture is turned upright, but the box is square, so a quarter turn still
    // fits.
    if (size.isValid() && (size.width() > kThumbnailSide || size.height() > kThumbnailSide))
        reader.setScaledSize(size.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio).expandedTo({1, 1}));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A reader that cannot scale while decoding hands back the full picture.
    if (image.width() > kThumbnailSide || image.height() > kThumbnailSide)
        image = image.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return pixels(image);
}

std::optional<Pixels> pixels(const QImage& image)
{
    if (image.width() < 1 || image.height() < 1)
        return std::nullopt;
    // A picture without a valid colour space is taken as sRGB already.
    QImage srgb = image;
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        srgb = image.convertedToColorSpace(QColorSpace::SRgb);
    const QImage rgba = srgb.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull())
        return std::nullopt;

    Pixels result;
    result.width = rgba.width();
    result.height = rgba.height();
    // luminance() finds a pixel at (row · width + column) · 4, so rows are packed without the
    // padding a QImage may have.
    const qsizetype rowBytes = qsizetype(rgba.width()) * 4;
    result.bytes = QByteArray(rowBytes * rgba.height(), '\0');
    for (int row = 0; row < rgba.height(); ++row)
        std::memcpy(result.bytes.data() + row * rowBytes, rgba.constScanLine(row), size_t(rowBytes));
    return result;
}

// Solves screen = offset + scale · pixel for the pixel. For a 256 × 256 picture filling 1920 ×
// 1080, the scale is max(7.5, 4.22) = 7.5 and the vertical offset (1080 − 1920) / 2 = −420, so the
// screen's top edge falls on pixel row 420 / 7.5 = 56. `pixelSize` must not be zero, as it
// divides.
QRectF pixelRect(const QRectF& card, const QRectF& screen, QSize pixelSize, Scaling scaling)
{
    const double w = screen.width();
    const double h = screen.height();
    const double pw = pixelSize.width();
    const double ph = pixelSize.height();
    double sx = 1.0;
    double sy = 1.0;
    switch (scaling) {
    case Scaling::fill:
        sx = sy = std::max(w / pw, h / ph);
        break;
    case Scaling::fit:
        sx = sy = std::min(w / pw, h / ph);
        break;
    case Scaling::stretch:
        sx = w / pw;
        sy = h / ph;
        break;
    case Scaling::center:
        break;
    }
    const double ox = (w - sx * pw) / 2.0;
    const double oy = (h - sy * ph) / 2.0;
    // Screen coordinates grow downwards, so the distance from the screen's top edge to the
    // card's top edge is a plain difference.
    const double dx = card.left() - screen.left();
    const double dy = card.top() - screen.top();
    return QRectF((dx - ox) / sx, (dy - oy) / sy, card.width() / sx, card.height() / sy);
}

double luminance(const Pixels& pixels, const QRectF& rect, double shade, double fillRed, double fillGreen,
                 double fillBlue)
{
    const double k = 1.0 - shade;
    // A buffer shorter than its sizes promise is read as if the picture were not there.
    const bool readable = pixels.width >= 1 && pixels.height >= 1
        && pixels.bytes.size() / 4 / pixels.width >= pixels.height;
    // Read as unsigned: where char is signed, bytes above 127 would come out negative.
    const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.bytes.constData());

    double sum = 0.0;
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            // Samples sit at the centres of the grid's cells: across a width of 60 they fall at 5,
            // 15 and so on to 55.
            const double x = rect.x() + (i + 0.5) * rect.width() / kGrid;
            const double y = rect.y() + (j + 0.5) * rect.height() / kGrid;
            // Rounding down keeps −0.3 outside the picture as −1; cutting off the fraction would
            // move it to pixel 0.
            const double px = std::floor(x);
            const double py = std::floor(y);
            double r = k * fillRed;
            double g = k * fillGreen;
            double b = k * fillBlue;
            // Compared as doubles first: a sample far off (or not a number) is never converted.
            if (readable && px >= 0 && px < double(pixels.width) && py >= 0 && py < double(pixels.height)) {
                const std::int64_t offset = (std::int64_t(py) * pixels.width + std::int64_t(px)) * 4;
                const double a = bytes[offset + 3] / 255.0;
                // The colour is premultiplied, so just the fill is weighted, by what the alpha
                // leaves open. The wash is black, so it scales the encoded value before
                // linearLight(): white under a shade of 0.25 is 0.75, about 0.52 in linear light.
                r = k * (bytes[offset] / 255.0 + fillRed * (1.0 - a));
                g = k * (bytes[offset + 1] / 255.0 + fillGreen * (1.0 - a));
                b = k * (bytes[offset + 2] / 255.0 + fillBlue * (1.0 - a));
            }
            sum += 0.2126 * linearLight(r) + 0.7152 * linearLight(g) + 0.0722 * linearLight(b);
        }
    }
    return sum / (kGrid * kGrid);
}

// Averages nine evenly spaced points, both ends included. The order of a and b does not matter,
// and equal ones give the opacity at that point.
double meanShade(double a, double b)
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    constexpr int kSteps = 8;
    double sum = 0.0;
    for (int n = 0; n <= kSteps; ++n)
        sum += washOpacity(lo + (hi - lo) * n / kSteps);
    return sum / (kSteps + 1);
}

} // namespace WallpaperSampler

} // namespace pellorin
