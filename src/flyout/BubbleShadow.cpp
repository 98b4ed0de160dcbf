#include "flyout/BubbleShadow.h"

#include "dock/Blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace pellorin {

namespace {

// The spread of three box passes of half-width `r`, as a Gaussian's variance in pixels squared:
// each pass adds r(r + 1) / 3.
double passesVariance(int r)
{
    return double(r) * (r + 1);
}

// The alpha of `source` averaged over squares of `scale` pixels, on a canvas grown by `pad` of
// those squares on every side (transparent there and beyond the picture's edges).
QImage reduced(const QImage& source, int scale, int pad)
{
    const int blocksAcross = (source.width() + scale - 1) / scale;
    const int blocksDown = (source.height() + scale - 1) / scale;
    QImage alpha(blocksAcross + 2 * pad, blocksDown + 2 * pad, QImage::Format_Alpha8);
    alpha.fill(0);
    const int area = scale * scale;
    std::vector<int> sums(std::size_t(blocksAcross), 0);
    for (int by = 0; by < blocksDown; ++by) {
        std::fill(sums.begin(), sums.end(), 0);
        const int top = by * scale;
        const int bottom = std::min(top + scale, source.height());
        for (int y = top; y < bottom; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            int* sum = sums.data();
            for (int x = 0; x < source.width();) {
                const int end = std::min(x + scale, source.width());
                int block = 0;
                for (; x < end; ++x)
                    block += int(line[x] >> 24);
                *sum++ += block;
            }
        }
        uchar* out = alpha.scanLine(by + pad) + pad;
        for (int bx = 0; bx < blocksAcross; ++bx)
            out[bx] = uchar((sums[std::size_t(bx)] + area / 2) / area);
    }
    return alpha;
}

// A kept shadow and what it was made of.
struct Kept {
    int radius = 0;
    double ratio = 1;
    QImage alpha;
    BubbleShadow shadow;
};

// The last few shadows, the latest first (the main thread's).
std::vector<Kept>& kept()
{
    static std::vector<Kept> shadows;
    return shadows;
}
constexpr std::size_t kKept = 2;

} // namespace

int BubbleShadow::scaleFor(int boxRadius)
{
    // Reduced as far as leaves the blur some 2.5 image pixels of spread: the reduction's own
    // averaging and the smooth scaling back blur far less than that, and are taken off the blur.
    const double spread = std::sqrt(passesVariance(std::max(0, boxRadius)));
    return std::clamp(int(spread / 2.5), 1, 4);
}

BubbleShadow BubbleShadow::of(const QImage& picture, int boxRadius)
{
    const int r = std::max(0, boxRadius);
    const int scale = scaleFor(r);
    const double ratio = picture.devicePixelRatio();
    // The blur reaches 3r pixels out (at a reduced scale, one square more for the scaling back).
    const int pad = scale == 1 ? 3 * r : (3 * r + scale - 1) / scale + 1;
    const bool alphaOnTop =
        picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_ARGB32;
    QImage alpha =
        reduced(alphaOnTop ? picture : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), scale, pad);

    std::vector<Kept>& shadows = kept();
    for (auto entry = shadows.begin(); entry != shadows.end(); ++entry) {
        if (entry->radius == r && entry->ratio == ratio && entry->alpha == alpha) {
            std::rotate(shadows.begin(), entry, entry + 1);
            return shadows.front().shadow;
        }
    }

    // The blur that, with the averaging over squares (a box of `scale` pixels) and the smooth
    // scaling back (a tent of one image pixel each way), spreads as far as the passes would.
    const double variance =
        (passesVariance(r) - (scale * scale - 1) / 12.0) / (scale * scale) - (scale > 1 ? 1.0 / 6 : 0.0);
    QImage blurred = alpha;
    blurAlpha(blurred, std::sqrt(std::max(0.0, variance)));
    QImage image(blurred.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < blurred.height(); ++y) {
        const uchar* in = blurred.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < blurred.width(); ++x)
            out[x] = qRgba(0, 0, 0, in[x]);
    }
    image.setDevicePixelRatio(ratio / scale);
    const double origin = -double(pad) * scale / ratio;
    shadows.insert(shadows.begin(), {r, ratio, std::move(alpha), {image, QPointF(origin, origin)}});
    if (shadows.size() > kKept)
        shadows.pop_back();
    return shadows.front().shadow;
}

} // namespace pellorin
