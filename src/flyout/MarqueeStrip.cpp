/*
 * Composes frames of a scrolling label by working on pixels directly. setLabel() keeps the picture
 * as an image with the bounds of its ink, and setFade() renders the gradient into a mask and reads
 * back one factor per column and a flag per row. paint() needs both: it places the two copies on
 * device columns, multiplies their pixels into a kept buffer and draws the part it filled. It
 * returns false before drawing anything, so the caller can still paint the whole frame another
 * way.
 */
#include "flyout/MarqueeStrip.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pellorin {

namespace {

// A premultiplied pixel times a factor of 0 ... 255, rounded as the raster painter rounds
// (each channel c·a + (c·a >> 8) + 128, over 256).
inline quint32 stripByteMul(quint32 pixel, quint32 factor)
{
    // Spreads the four channels over 16-bit lanes, so that one multiplication scales them all
    // without a carry: 255 · 255 = 65025 still fits. Channel 200 at factor 128 gives 25600, plus
    // 100, plus 128, and over 256 that is 100.
    quint64 t = ((quint64(pixel) | (quint64(pixel) << 24)) & 0x00ff00ff00ff00ffULL) * factor;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return quint32(t) | quint32(t >> 24);
}

// Whether `value` is a whole number.
bool isWholeNumber(double value)
{
    return value == std::floor(value);
}

} // namespace

QLinearGradient marqueeFadeGradient(const QRectF& frame, const std::vector<MarqueeFadeStop>& stops)
{
    QLinearGradient fade(frame.topLeft(), frame.topRight());
    // QGradient ignores stops placed outside 0 to 1, hence the clamp. An opacity of 0.5 becomes
    // alpha 128.
    for (const MarqueeFadeStop& stop : stops)
        fade.setColorAt(std::clamp(stop.location, 0.0, 1.0),
                        QColor(255, 255, 255, static_cast<int>(std::lround(255 * std::clamp(stop.opacity, 0.0, 1.0)))));
    return fade;
}

void MarqueeStrip::setLabel(const QPixmap& label)
{
    if (label.cacheKey() == labelKey_ && !label_.isNull())
        return;
    labelKey_ = label.cacheKey();
    label_ = label.toImage();
    // The ink search and paint() read each pixel as one 32-bit word, and in this format a fully
    // clear pixel is exactly 0.
    if (label_.format() != QImage::Format_ARGB32_Premultiplied)
        label_ = label_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The bounds start inside out, so the first inked pixel sets all four; a right edge still at
    // -1 means there was no ink.
    int left = label_.width();
    int right = -1;
    int top = label_.height();
    int bottom = -1;
    for (int y = 0; y < label_.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(label_.constScanLine(y));
        for (int x = 0; x < label_.width(); ++x) {
            if (row[x] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    ink_ = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

void MarqueeStrip::setFade(const QSize& size, double ratio, const QRectF& frame,
                           const std::vector<MarqueeFadeStop>& stops)
{
    // Asked at every frame: compared in place, copied only when it changed.
    if (fadeKey_ && fadeKey_->size == size && fadeKey_->ratio == ratio && fadeKey_->frame == frame
        && fadeKey_->stops == stops)
        return;
    fadeKey_ = FadeKey{size, ratio, frame, stops};
    // Without stops these defaults stand: no row is marked as faded, and paint() copies the
    // label's pixels unchanged.
    factors_.assign(static_cast<std::size_t>(std::max(0, size.width())), 255);
    faded_.assign(static_cast<std::size_t>(std::max(0, size.height())), false);
    fadeByColumn_ = true;
    if (stops.empty() || size.isEmpty())
        return;
    // What the fade leaves of an opaque pixel, where it reaches: its alpha.
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(0xffffffff);
    {
        QPainter painter(&mask);
        // Source replaces the white instead of blending over it, so the alpha read back is the
        // gradient's own; pixels outside the frame keep 255.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(frame, marqueeFadeGradient(frame, stops));
    }
    // The gradient runs across: every row it reaches holds the same factors.
    const auto alphas = [&](int y) {
        std::vector<uchar> row(factors_.size());
        const auto* pixels = reinterpret_cast<const quint32*>(mask.constScanLine(y));
        for (std::size_t x = 0; x < row.size(); ++x)
            row[x] = static_cast<uchar>(pixels[x] >> 24);
        return row;
    };
    const std::vector<uchar> untouched(factors_.size(), 255);
    bool found = false;
    for (int y = 0; y < size.height(); ++y) {
        const std::vector<uchar> row = alphas(y);
        if (row == untouched)
            continue;
        // The first row the fade touches supplies the factors. A later touched row that differs
        // makes paint() decline until the fade's key changes.
        if (!found) {
            factors_ = row;
            found = true;
        } else if (row != factors_) {
            fadeByColumn_ = false;
            return;
        }
        faded_[static_cast<std::size_t>(y)] = true;
    }
}

bool MarqueeStrip::paint(QPainter& painter, const QPointF& first, const QPointF& second)
{
    if (!fadeKey_ || !fadeByColumn_ || label_.isNull())
        return false;
    const double ratio = fadeKey_->ratio;
    const QTransform toDevice = painter.deviceTransform();
    // Pixels are copied one to one, so only translation and a scale equal to the ratio pass;
    // rotation and shear rank above TxScale. The negated comparison also turns away a NaN ratio.
    if (!(ratio >= 1) || !isWholeNumber(ratio) || toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio
        || toDevice.m22() != ratio || !isWholeNumber(toDevice.dx()) || !isWholeNumber(toDevice.dy())
        || painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const int width = fadeKey_->size.width();
    const int height = fadeKey_->size.height();
    const double top = first.y() * ratio;
    if (!isWholeNumber(top) || second.y() != first.y())
        return false;
    // Where the painter puts a picture's left edge: on the nearest device column (half way, the
    // next one); none of it when that edge lies past the last column's left edge.
    int columns[2];
    for (int i = 0; i < 2; ++i) {
        const double left = (i == 0 ? first.x() : second.x()) * ratio;
        // In a frame 100 wide, a left edge at 99.2 gets column 100, which leaves that copy an
        // empty span below.
        if (left > width - 1) {
            columns[i] = width;
            continue;
        }
        // An edge at 12.3 goes to column 12, one at -3.2 to -3. Close to a half, a tiny rounding
        // error would decide the column, so the frame is declined.
        if (std::abs(left - std::floor(left) - 0.5) < 1e-6)
            return false;
        columns[i] = static_cast<int>(std::floor(left + 0.5));
    }
    // The second copy over the first where they meet: the plain way.
    if (columns[1] < width && columns[1] - columns[0] < label_.width())
        return false;
    // A label without ink leaves nothing to draw, so the frame counts as painted.
    if (ink_.isEmpty())
        return true;
    const int row = static_cast<int>(top);
    const int rowsFrom = std::max(0, row + ink_.top());
    const int rowsTo = std::min(height, row + ink_.bottom() + 1);
    // Each copy's inked columns in the frame.
    struct Span {
        int from;
        int to;
        int copy;
    };
    Span spans[2];
    int count = 0;
    for (const int copy : columns) {
        // The end is exclusive: a copy at -30 with ink in columns 2 to 77 covers frame columns 0
        // up to 48.
        const Span span{std::max(0, copy + ink_.left()), std::min(width, copy + ink_.right() + 1), copy};
        if (span.from < span.to)
            spans[count++] = span;
    }
    if (rowsFrom >= rowsTo || count == 0)
        return true;
    const int columnsFrom = spans[0].from;
    const int columnsTo = spans[count - 1].to;

    // The buffer is never cleared as a whole. Only the rectangle composed below is drawn, and the
    // loop zeroes each of its rows first, which also empties the gap between the copies.
    if (pixels_.size() != fadeKey_->size) {
        pixels_ = QImage(fadeKey_->size, QImage::Format_ARGB32_Premultiplied);
        pixels_.setDevicePixelRatio(ratio);
    }
    uchar* const into = pixels_.bits();
    const qsizetype intoLine = pixels_.bytesPerLine();
    const uchar* const from = label_.constBits();
    const qsizetype fromLine = label_.bytesPerLine();
    for (int y = rowsFrom; y < rowsTo; ++y) {
        auto* out = reinterpret_cast<quint32*>(into + y * intoLine);
        const auto* in = reinterpret_cast<const quint32*>(from + (y - row) * fromLine);
        const uchar* factors = faded_[static_cast<std::size_t>(y)] ? factors_.data() : nullptr;
        std::memset(out + columnsFrom, 0, static_cast<std::size_t>(columnsTo - columnsFrom) * sizeof(quint32));
        for (int i = 0; i < count; ++i) {
            const Span& span = spans[i];
            for (int x = span.from; x < span.to; ++x) {
                // Leads from the frame's column back to the picture's: with the copy at -30,
                // column 0 shows the label's column 30.
                const quint32 pixel = in[x - span.copy];
                out[x] = pixel == 0 || !factors ? pixel : stripByteMul(pixel, factors[x]);
            }
        }
    }
    // QRect built from two points includes both corners, hence the ones taken off the exclusive
    // ends.
    const QRect composed(QPoint(columnsFrom, rowsFrom), QPoint(columnsTo - 1, rowsTo - 1));
    // The target is in logical pixels and the source in device pixels: at ratio 2, 40 columns go
    // to a width of 20, which the painter's scale makes 40 again, so nothing is resampled.
    painter.drawImage(QRectF(QPointF(composed.topLeft()) / ratio, QSizeF(composed.size()) / ratio), pixels_,
                      QRectF(composed));
    return true;
}

} // namespace pellorin
