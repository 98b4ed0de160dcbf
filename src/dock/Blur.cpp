#include "dock/Blur.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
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

// One box blur of half-width `radius` along `lanes` lines of `length` values at once, from
// `source` into `target`: value i of lane k stands at i × step + k × laneStride. Values
// beyond the ends count as zero. Every lane adds, subtracts and scales its own values in the
// same order as a line blurred alone would, so the result does not depend on how many lanes
// go together; the lanes only let the work on neighbouring lines overlap (a row of columns at
// once is contiguous and vectorizes; a few rows at once keep several running sums in flight).
template <int Lanes>
void boxLanes(const float* __restrict source, float* __restrict target, int length, std::ptrdiff_t step,
              std::ptrdiff_t laneStride, int lanes, int radius, float* __restrict sums)
{
    const int count = Lanes > 0 ? Lanes : lanes;
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int k = 0; k < count; ++k)
        sums[k] = 0;
    for (int i = 0; i <= std::min(radius, length - 1); ++i) {
        const float* in = source + i * step;
        for (int k = 0; k < count; ++k)
            sums[k] += in[k * laneStride];
    }
    for (int i = 0; i < length; ++i) {
        float* out = target + i * step;
        for (int k = 0; k < count; ++k)
            out[k * laneStride] = sums[k] * scale;
        const int entering = i + radius + 1;
        const int leaving = i - radius;
        if (entering < length) {
            const float* in = source + entering * step;
            for (int k = 0; k < count; ++k)
                sums[k] += in[k * laneStride];
        }
        if (leaving >= 0) {
            const float* in = source + leaving * step;
            for (int k = 0; k < count; ++k)
                sums[k] -= in[k * laneStride];
        }
    }
}

// The working memory of the blurs on one thread: the picture's values as floats, and a few
// lines' worth besides. Kept from one blur to the next until the thread's event loop next
// turns, so that a run of blurs in one task (a card's four shadows, the dock's first paint over
// every size of card) touches fresh memory once: the first touch of fresh pages costs more than
// the blur's sums.
struct Workspace {
    std::unique_ptr<float[]> values;
    size_t capacity = 0;
    // Rows set aside before they are blurred over; a running sum per column.
    std::vector<float> saved;
    std::vector<float> sums;
    bool releasing = false;
};

thread_local Workspace workspace;

// The workspace with room for `pixels` values (contents undefined).
Workspace& workspaceFor(size_t pixels)
{
    Workspace& space = workspace;
    if (space.capacity < pixels) {
        // Every value is written before it is read: no need to clear them first.
        space.values = std::make_unique_for_overwrite<float[]>(pixels);
        space.capacity = pixels;
    }
    // Without an event loop on this thread the memory stays until the thread ends.
    if (!space.releasing && QAbstractEventDispatcher::instance()) {
        space.releasing = true;
        QTimer::singleShot(0, [] { workspace = Workspace(); });
    }
    return space;
}

// Each row of `values` (width × height, row after row) box-blurred in place, eight rows at a
// time from a copy of them.
void boxRows(float* values, int width, int height, int radius, Workspace& space)
{
    constexpr int together = 8;
    space.saved.resize(static_cast<size_t>(together) * width);
    float sums[together];
    for (int y = 0; y < height; y += together) {
        const int rows = std::min(together, height - y);
        float* at = values + static_cast<std::ptrdiff_t>(y) * width;
        std::copy(at, at + static_cast<std::ptrdiff_t>(rows) * width, space.saved.data());
        if (rows == together) {
            boxLanes<together>(space.saved.data(), at, width, 1, width, together, radius, sums);
        } else {
            for (int row = 0; row < rows; ++row)
                boxLanes<1>(space.saved.data() + static_cast<std::ptrdiff_t>(row) * width,
                            at + static_cast<std::ptrdiff_t>(row) * width, width, 1, width, 1, radius, sums);
        }
    }
}

// Each column of `values` box-blurred in place, walking down the rows with a running sum per
// column. A row is set aside before its blurred values replace it, until it leaves the window
// `radius` rows later; the sums take the same values in the same order as in boxLanes.
void boxColumns(float* values, int width, int height, int radius, Workspace& space)
{
    const int kept = radius + 1;
    const auto row = [&](int y) { return values + static_cast<std::ptrdiff_t>(y) * width; };
    const auto savedRow = [&](int y) { return space.saved.data() + static_cast<std::ptrdiff_t>(y % kept) * width; };
    space.saved.resize(static_cast<size_t>(kept) * width);
    space.sums.assign(static_cast<size_t>(width), 0.0f);
    float* __restrict sums = space.sums.data();
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int y = 0; y <= std::min(radius, height - 1); ++y) {
        const float* __restrict in = row(y);
        for (int x = 0; x < width; ++x)
            sums[x] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        float* __restrict out = row(y);
        std::copy(out, out + width, savedRow(y));
        for (int x = 0; x < width; ++x)
            out[x] = sums[x] * scale;
        const int entering = y + radius + 1;
        const int leaving = y - radius;
        if (entering < height) {
            const float* __restrict in = row(entering);
            for (int x = 0; x < width; ++x)
                sums[x] += in[x];
        }
        if (leaving >= 0) {
            const float* __restrict in = savedRow(leaving);
            for (int x = 0; x < width; ++x)
                sums[x] -= in[x];
        }
    }
}

// `value` rounded half away from zero, as std::lround does, into 0 to 255. Exact: a float
// plus a half is exact in a double, and truncation is the floor wherever the result is kept.
int roundedAlpha(float value)
{
    return std::clamp(static_cast<int>(static_cast<double>(value) + 0.5), 0, 255);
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
    Workspace& space = workspaceFor(static_cast<size_t>(width) * static_cast<size_t>(height));
    float* const alpha = space.values.get();
    for (int y = 0; y < height; ++y) {
        float* row = alpha + static_cast<size_t>(y) * width;
        if (alphaOnly) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < width; ++x)
                row[x] = line[x];
        } else {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                row[x] = qAlpha(line[x]);
                if (qAlpha(line[x]) > qAlpha(colour))
                    colour = line[x];
            }
        }
    }

    for (const int box : boxWidths(sigma)) {
        const int radius = (box - 1) / 2;
        boxRows(alpha, width, height, radius, space);
        boxColumns(alpha, width, height, radius, space);
    }

    const QRgb flat = qUnpremultiply(colour);
    for (int y = 0; y < height; ++y) {
        const float* row = alpha + static_cast<size_t>(y) * width;
        if (alphaOnly) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                line[x] = static_cast<uchar>(roundedAlpha(row[x]));
        } else {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = qPremultiply(qRgba(qRed(flat), qGreen(flat), qBlue(flat), roundedAlpha(row[x])));
        }
    }
}

} // namespace pellorin
