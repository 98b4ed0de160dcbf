#include "dock/Blur.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pellorin {

namespace {

// The widths of three box blurs whose sum of passes approximates a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma)
{
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes)
        / (-4.0 * lower - 4);
    const int count = static_cast<int>(std::lround(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i)
        widths[i] = i < count ? lower : upper;
    return widths;
}

// One box blur of half-width `radius` along a line of `length` values spaced `stride` apart,
// from `source` into `target`, counting values beyond the ends as zero.
void boxLine(const float* source, float* target, int length, int stride, int radius)
{
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    float sum = 0;
    for (int i = 0; i <= std::min(radius, length - 1); ++i)
        sum += source[i * stride];
    for (int i = 0; i < length; ++i) {
        target[i * stride] = sum * scale;
        const int entering = i + radius + 1;
        const int leaving = i - radius;
        if (entering < length)
            sum += source[entering * stride];
        if (leaving >= 0)
            sum -= source[leaving * stride];
    }
}

} // namespace

void blurAlpha(QImage& image, double sigma)
{
    if (!(sigma >= 0.5) || image.isNull())
        return;
    const bool alphaOnly = image.format() == QImage::Format_Alpha8;
    if (!alphaOnly && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();

    // The colour of a flat-coloured premultiplied image, to paint back with the new alpha.
    QRgb colour = 0;
    std::vector<float> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        if (alphaOnly) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < width; ++x)
                alpha[static_cast<size_t>(y) * width + x] = line[x];
        } else {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                alpha[static_cast<size_t>(y) * width + x] = qAlpha(line[x]);
                if (qAlpha(line[x]) > qAlpha(colour))
                    colour = line[x];
            }
        }
    }

    std::vector<float> scratch(alpha.size());
    for (const int box : boxWidths(sigma)) {
        const int radius = (box - 1) / 2;
        for (int y = 0; y < height; ++y)
            boxLine(alpha.data() + static_cast<size_t>(y) * width, scratch.data() + static_cast<size_t>(y) * width,
                    width, 1, radius);
        for (int x = 0; x < width; ++x)
            boxLine(scratch.data() + x, alpha.data() + x, height, width, radius);
    }

    const QColor flat = QColor::fromRgba(qUnpremultiply(colour));
    for (int y = 0; y < height; ++y) {
        if (alphaOnly) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                line[x] = static_cast<uchar>(std::clamp(std::lround(alpha[static_cast<size_t>(y) * width + x]), 0L, 255L));
        } else {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int a = static_cast<int>(
                    std::clamp(std::lround(alpha[static_cast<size_t>(y) * width + x]), 0L, 255L));
                line[x] = qPremultiply(qRgba(flat.red(), flat.green(), flat.blue(), a));
            }
        }
    }
}

} // namespace pellorin
