#include "flyout/EdgeFadeEffect.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pellorin {

namespace {

// The nearest row (or column) from `y` on, going by `step`, whose start is a whole device pixel.
int devicePixelRow(int y, int step, qreal ratio)
{
    for (int tries = 0; tries < 16; ++tries, y += step) {
        const double device = y * ratio;
        if (std::abs(device - std::round(device)) < 1e-6)
            return y;
    }
    return y;
}

} // namespace

EdgeFadeEffect::EdgeFadeEffect(QWidget* widget, double clear, double fade)
    : QGraphicsEffect(widget), widget_(widget), clear_(clear), fade_(fade)
{
}

void EdgeFadeEffect::setEdges(bool top, bool bottom)
{
    if (top == top_ && bottom == bottom_)
        return;
    top_ = top;
    bottom_ = bottom;
    update();
}

double EdgeFadeEffect::opacityAt(double y, double height, double clear, double fade, bool top, bool bottom)
{
    double fromTop = 1;
    if (top)
        fromTop = std::clamp((y - clear) / fade, 0.0, 1.0);
    double fromBottom = 1;
    if (bottom)
        fromBottom = std::clamp((height - clear - y) / fade, 0.0, 1.0);
    return std::min(fromTop, fromBottom);
}

QLinearGradient EdgeFadeEffect::mask(double height) const
{
    QLinearGradient mask(0, 0, 0, height);
    for (const double y : {0.0, clear_, clear_ + fade_, height - clear_ - fade_, height - clear_, height}) {
        const double opacity = opacityAt(y, height, clear_, fade_, top_, bottom_);
        mask.setColorAt(std::clamp(y / height, 0.0, 1.0), QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity)));
    }
    return mask;
}

void EdgeFadeEffect::draw(QPainter* painter)
{
    if (widget_ == nullptr || (!top_ && !bottom_)) {
        drawSource(painter);
        return;
    }
    const int width = widget_->width();
    const int height = std::max(1, widget_->height());
    const qreal ratio = painter->device()->devicePixelRatio();
    // What is to be painted, in the widget's coordinates (the system clip is in device pixels).
    QRegion dirty(0, 0, width, height);
    if (const QPaintEngine* engine = painter->paintEngine(); engine != nullptr && !engine->systemClip().isEmpty())
        dirty &= painter->deviceTransform().inverted().map(engine->systemClip());
    if (dirty.isEmpty())
        return;

    // The rows drawn through a layer: each fading band with a row to spare on either side (where
    // the gradient's table may round the first clear or opaque row), on whole device pixels.
    struct Band {
        int top = 0;
        int bottom = 0;
    };
    std::vector<Band> layers;
    int directTop = 0;
    int directBottom = height;
    if (top_) {
        const int from = devicePixelRow(std::max(0, int(std::floor(clear_)) - 1), -1, ratio);
        const int to = devicePixelRow(std::min(height, int(std::ceil(clear_ + fade_)) + 1), 1, ratio);
        layers.push_back({std::max(0, from), std::min(height, to)});
        directTop = layers.back().bottom;
    }
    if (bottom_) {
        const int from = devicePixelRow(std::max(0, int(std::floor(height - clear_ - fade_)) - 1), -1, ratio);
        const int to = devicePixelRow(std::min(height, int(std::ceil(height - clear_)) + 1), 1, ratio);
        Band band{std::max(0, from), std::min(height, to)};
        if (!layers.empty() && band.top <= layers.back().bottom)
            layers.back().bottom = band.bottom; // the bands meet: one layer
        else
            layers.push_back(band);
        directBottom = band.top;
    }

    if (directBottom > directTop) {
        const QRegion direct = dirty & QRect(0, directTop, width, directBottom - directTop);
        if (!direct.isEmpty())
            drawStraight(painter, direct);
    }
    const QLinearGradient fade = mask(height);
    for (const Band& band : layers) {
        const QRect rows(0, band.top, width, band.bottom - band.top);
        const QRect touched = (dirty & rows).boundingRect();
        if (touched.isEmpty())
            continue;
        // Only the columns to be painted (a scroll thumb's strip), from a whole device pixel:
        // the mask is the same all along a row.
        const int left = std::max(0, devicePixelRow(touched.left(), -1, ratio));
        const int right = std::min(width, devicePixelRow(touched.right() + 1, 1, ratio));
        drawLayer(painter, QRect(left, rows.top(), right - left, rows.height()), &fade);
    }
}

void EdgeFadeEffect::drawStraight(QPainter* painter, const QRegion& area)
{
    // Qt clips a child with an effect of its own (a hovered row's shadow) to where the offset it
    // is rendered at puts it, in device pixels, leaving the painter's transform out: through a
    // moved painter such a row was clipped away and showed blank. The painter's move goes in as
    // that offset instead, so the row is clipped where it stands.
    const QTransform transform = painter->worldTransform();
    const QPoint move(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    if (transform.type() > QTransform::TxTranslate || QPointF(move) != QPointF(transform.dx(), transform.dy())) {
        // Scaled, or moved by part of a point: through a layer, as the fading bands are.
        drawLayer(painter, area.boundingRect(), nullptr);
        return;
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    widget_->render(painter, area.boundingRect().topLeft() + move, area, QWidget::DrawChildren);
    painter->restore();
}

void EdgeFadeEffect::drawLayer(QPainter* painter, const QRect& area, const QLinearGradient* fade)
{
    const qreal ratio = painter->device()->devicePixelRatio();
    QPixmap layer(QSize(static_cast<int>(std::ceil(area.width() * ratio)), static_cast<int>(std::lround(area.height() * ratio))));
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    widget_->render(&layer, QPoint(), QRegion(area), QWidget::DrawChildren);
    if (fade != nullptr) {
        QPainter masking(&layer);
        masking.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        masking.translate(-area.left(), -area.top());
        masking.fillRect(QRectF(area), *fade);
    }
    painter->drawPixmap(QPointF(area.topLeft()), layer);
}

} // namespace pellorin
