#include "dock/TrimmedImage.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// The smallest whole number of points that is also a whole number of pixels at `dpr`, or 0
// when there is none small enough to matter.
int wholePointStep(qreal dpr)
{
    for (int points = 1; points <= 16; ++points) {
        const double pixels = points * dpr;
        if (pixels == std::floor(pixels))
            return points;
    }
    return 0;
}

// The rectangle of the pixels whose alpha is not 0; empty when there is none.
QRect shownPixels(const QImage& image)
{
    int left = image.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && qAlpha(line[first]) == 0)
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        while (qAlpha(line[last]) == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

QPointF trimTransparentEdges(QImage& image)
{
    if (image.isNull() || image.depth() != 32)
        return {};
    const QRect shown = shownPixels(image);
    if (shown.isEmpty()) {
        image = QImage();
        return {};
    }
    const qreal dpr = image.devicePixelRatio();
    const int step = wholePointStep(dpr);
    if (step == 0) {
        // No whole number of points lands on a pixel: only the right and bottom are cut.
        image = image.copy(0, 0, shown.right() + 1, shown.bottom() + 1);
        return {};
    }
    // Down to a whole number of steps, in points and in pixels alike.
    const int pixelStep = static_cast<int>(step * dpr);
    const int left = shown.left() / pixelStep;
    const int top = shown.top() / pixelStep;
    image = image.copy(QRect(QPoint(left * pixelStep, top * pixelStep), shown.bottomRight()));
    return QPointF(left * step, top * step);
}

} // namespace pellorin
