#pragma once

#include <QImage>
#include <QLinearGradient>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <optional>
#include <vector>

class QPainter;

namespace pellorin {

// One stop of a marquee's fade: opacity from 0 (transparent) to 1 at a location from 0 (the
// leading edge) to 1 (the trailing edge).
struct MarqueeFadeStop {
    double opacity = 1;
    double location = 0;

    bool operator==(const MarqueeFadeStop&) const = default;
};

// The fade of a marquee's frame: a horizontal gradient of white at each stop's opacity, from
// the frame's leading edge to its trailing edge.
QLinearGradient marqueeFadeGradient(const QRectF& frame, const std::vector<MarqueeFadeStop>& stops);

// A scrolling label's strip as one frame of it shows: two copies of the label's picture, cut to
// the frame and faded by a gradient fixed to the frame, laid over what the painter holds.
//
// The pixels are those of the plain way: both copies drawn into a clear layer the frame's size,
// the layer faded by filling the gradient over the frame in DestinationIn, the layer drawn. They
// are made without the layer and without a painter of its own: the fade is read once per size
// into a factor per column, and a frame works out only the rows and columns the label's ink
// reaches, each pixel the label's times its column's factor with the painter's own rounding.
// Main thread only.
class MarqueeStrip {
public:
    // The label's picture; its ink is found again only when the picture changes.
    void setLabel(const QPixmap& label);
    // The frame: `size` device pixels at `ratio`, the gradient filled over `frame` (logical
    // pixels) in DestinationIn, or no fade without stops. Read again only when one changes.
    void setFade(const QSize& size, double ratio, const QRectF& frame, const std::vector<MarqueeFadeStop>& stops);

    // Draws the strip through `painter`, whose origin is the frame's top left, with the copies'
    // top left corners at `first` and `second` (logical pixels), where the plain way draws them.
    // Whether it drew: not when a copy's top or the painter's origin falls between device
    // pixels at the frame's ratio (a copy's left edge may, unless half way), the painter blends
    // other than plainly, or the copies overlap; the caller then paints the plain way.
    bool paint(QPainter& painter, const QPointF& first, const QPointF& second);

private:
    struct FadeKey {
        QSize size;
        double ratio = 0;
        QRectF frame;
        std::vector<MarqueeFadeStop> stops;
    };

    QImage label_;
    qint64 labelKey_ = 0;
    // The label's inked pixels (the rest is clear).
    QRect ink_;
    std::optional<FadeKey> fadeKey_;
    // Each column's factor in the rows the fade covers (255 where it does not reach).
    std::vector<uchar> factors_;
    std::vector<bool> faded_;
    // Whether the fade is one factor per column; a frame is then painted the plain way.
    bool fadeByColumn_ = true;
    // The frame's composed pixels, kept from frame to frame.
    QImage pixels_;
};

} // namespace pellorin
