/*
 * Finds the last column and row holding a pixel that is not fully transparent, then crops the
 * image in place.
 */
#include "dock/TrimmedImage.h"

#include <QImage>

#include <algorithm>

namespace pellorin {

namespace {

// The clear pixels kept past the last one that shows.
constexpr int kClearKept = 2;

} // namespace

void trimTransparentEdges(QImage& image)
{
    // The scan reads each pixel as one 32-bit QRgb, so other depths stay untouched.
    if (image.isNull() || image.depth() != 32)
        return;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int last = image.width() - 1;
        while (last >= 0 && qAlpha(line[last]) == 0)
            --last;
        if (last < 0)
            continue;
        right = std::max(right, last);
        bottom = y;
    }
    if (bottom < 0) {
        image = QImage();
        return;
    }
    // With `right` 9 in a 20-wide image this gives 12; the min stops a picture that shows up to
    // its edge from growing.
    const int width = std::min(image.width(), right + 1 + kClearKept);
    const int height = std::min(image.height(), bottom + 1 + kClearKept);
    if (width != image.width() || height != image.height())
        image = image.copy(0, 0, width, height);
}

} // namespace pellorin
