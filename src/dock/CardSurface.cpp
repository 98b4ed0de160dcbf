#include "dock/CardSurface.h"

#include "dock/Blur.h"
#include "dock/ContinuousShape.h"
#include "dock/ExposedArea.h"
#include "dock/TrimmedImage.h"
#include "dock/WholePixels.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>

#include <array>
#include <cmath>

namespace pellorin::CardSurface {

namespace {

struct ShadowLayer {
    double opacity;
    double blur; // the Gaussian's standard deviation, card points
    double dy;   // card points
};

// Each cast by the card and every shadow before it.
constexpr std::array<ShadowLayer, 4> kShadowLayers{{
    {0.25, 12, 11},
    {0.21, 21.5, 43},
    {0.13, 29, 97},
    {0.04, 34.5, 172},
}};

constexpr double kHighlightDepth = 4;
constexpr double kHighlightBlur = 4;
constexpr double kOutlineWidth = 2;
constexpr double kLiftBlur = 18;
constexpr double kLiftOffset = 10;
// A Gaussian is drawn out to three standard deviations.
constexpr double kBlurReach = 3;

// Caches keyed by everything that shapes the picture; sizes are rounded to 1/64 point so
// that the same card at the same scale always hits. A plain value: the key is made on every
// paint of every card's shadow.
struct Key {
    enum class What { shadow, highlight, lift } what;
    std::array<long, 5> values;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(key.what), key.values[0], key.values[1], key.values[2], key.values[3],
                      key.values[4]);
}

Key key(Key::What what, const QSizeF& size, double scale, double extra, qreal dpr)
{
    const auto q = [](double v) { return std::lround(v * 64); };
    return {what, {q(size.width()), q(size.height()), q(scale), q(extra), q(dpr)}};
}

QCache<Key, Picture>& cache()
{
    // A few card sizes in a few looks, at most a few hundred kilobytes each.
    static QCache<Key, Picture> pictures(48);
    return pictures;
}

qreal densityOf(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

QImage alphaImage(const QSizeF& size, qreal dpr)
{
    QImage image(QSize(wholePixels(size.width() * dpr), wholePixels(size.height() * dpr)),
                 QImage::Format_Alpha8);
    image.setDevicePixelRatio(dpr);
    image.fill(0);
    return image;
}

// Kept in the format the raster painter lays over the dock's own at once. Any other (an
// alpha-only picture) goes through the generic fill on every paint, and Qt hands a fill that
// size to its thread pool: the idle dock would wake all of its threads each redraw.
Picture drawable(QImage image, QPointF origin)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return {image, origin};
}

} // namespace

Picture shadowPicture(const QSizeF& size, double scale, double strength, qreal dpr)
{
    const QMarginsF margins = shadowMargins(scale);
    const QRectF area = QRectF(QPointF(), size).marginsAdded(margins);
    const QRectF card(QPointF(margins.left(), margins.top()), size);

    // What casts the next shadow: the card, then the card with the shadows so far.
    QImage caster = alphaImage(area.size(), dpr);
    {
        QPainter painter(&caster);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape(card, scale), Qt::black);
    }
    QImage shadows = alphaImage(area.size(), dpr);
    // One picture for each layer's cast in turn.
    QImage cast = alphaImage(area.size(), dpr);
    for (const ShadowLayer& layer : kShadowLayers) {
        if (&layer != kShadowLayers.data())
            cast.fill(0);
        {
            QPainter painter(&cast);
            painter.drawImage(QPointF(0, layer.dy * scale), caster);
        }
        blurAlpha(cast, layer.blur * scale * dpr);
        for (QImage* target : {&shadows, &caster}) {
            QPainter painter(target);
            painter.setOpacity(layer.opacity * strength);
            painter.drawImage(QPointF(), cast);
        }
    }
    return drawable(shadows, -QPointF(margins.left(), margins.top()));
}

Picture highlightPicture(const QSizeF& size, double scale, const QColor& colour, qreal dpr)
{
    QImage band(QSize(wholePixels(size.width() * dpr), wholePixels(size.height() * dpr)),
                QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(dpr);
    band.fill(Qt::transparent);
    const QRectF card(QPointF(), size);
    {
        QPainter painter(&band);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(card, colour);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(shape(card.translated(0, kHighlightDepth * scale), scale), Qt::black);
    }
    blurAlpha(band, kHighlightBlur * scale * dpr);
    // Kept inside the card: a mask over the whole picture (a path drawn in DestinationIn would
    // leave what lies outside it untouched).
    QImage mask = alphaImage(size, dpr);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape(card, scale), Qt::black);
    }
    {
        QPainter painter(&band);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(QPointF(), mask);
    }
    return drawable(band, QPointF());
}

Picture liftPicture(const QSizeF& size, double scale, qreal dpr)
{
    const QMarginsF margins = liftShadowMargins();
    const QRectF area = QRectF(QPointF(), size).marginsAdded(margins);
    QImage cast = alphaImage(area.size(), dpr);
    {
        QPainter painter(&cast);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape(QRectF(QPointF(margins.left(), margins.top() + kLiftOffset), size), scale), Qt::black);
    }
    blurAlpha(cast, kLiftBlur * dpr);
    return drawable(cast, -QPointF(margins.left(), margins.top()));
}

namespace {

// The picture kept for `cacheKey`, made by `make` the first time, without the clear columns
// and rows on its right and bottom: the margins left there for the blur to spread in are mostly
// clear, and the dock keeps one of each picture per card.
template <class Make>
const Picture& cached(const Key& cacheKey, Make make)
{
    if (Picture* found = cache().object(cacheKey))
        return *found;
    auto* made = new Picture(make());
    trimTransparentEdges(made->image);
    const qsizetype cost = 1;
    cache().insert(cacheKey, made, cost);
    return *made;
}

} // namespace

QPainterPath shape(const QRectF& card, double scale)
{
    return continuousRoundedRect(card, cornerRadius * scale);
}

void paintFill(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale)
{
    paintFill(painter, card, palette, scale, QRect());
}

void paintFill(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale, const QRect& exposed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ExposedArea::fill(painter, card, cornerRadius * scale, palette.cardFill(), exposed);
    painter.restore();
}

void paintHighlight(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale)
{
    const QColor highlight = palette.cardHighlight();
    if (highlight.alpha() == 0)
        return;
    const qreal dpr = densityOf(painter);
    const Picture& band = cached(key(Key::What::highlight, card.size(), scale, highlight.rgba(), dpr),
                                 [&] { return highlightPicture(card.size(), scale, highlight, dpr); });
    painter.drawImage(card.topLeft() + band.origin, band.image);
}

void paintOverlays(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale)
{
    paintOverlays(painter, card, palette, scale, QRect());
}

void paintOverlays(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale,
                   const QRect& exposed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintHighlight(painter, card, palette, scale);
    const double width = kOutlineWidth * scale;
    // The outline's inner edge, with a pixel to spare for its smoothing; the outline lies inside
    // the card's rectangle, so a part of the card off the slab never meets it.
    const double clear = width + 1;
    if (ExposedArea::liesInside(exposed, card.adjusted(clear, clear, -clear, -clear),
                                std::max(0.0, cornerRadius * scale - clear))
        || (!exposed.isEmpty() && !exposed.intersects(card.toAlignedRect()))) {
        painter.restore();
        return;
    }
    QPen pen(palette.cardStroke(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectInset(card, cornerRadius * scale, width / 2));
    painter.restore();
}

QMarginsF shadowMargins(double scale)
{
    double side = 0;
    double top = 0;
    double bottom = 0;
    for (const ShadowLayer& layer : kShadowLayers) {
        // Each shadow is cast by the ones before, so their offsets add up.
        bottom += layer.dy;
        side = std::max(side, kBlurReach * layer.blur);
        top = std::max(top, kBlurReach * layer.blur - layer.dy);
    }
    bottom += kBlurReach * kShadowLayers.back().blur;
    return QMarginsF(side, top, side, bottom) * scale;
}

void paintShadow(QPainter& painter, const QRectF& card, double scale, double strength)
{
    if (!(strength > 0) || card.isEmpty())
        return;
    const qreal dpr = densityOf(painter);
    const Picture& shadow = cached(key(Key::What::shadow, card.size(), scale, strength, dpr),
                                   [&] { return shadowPicture(card.size(), scale, strength, dpr); });
    painter.drawImage(card.topLeft() + shadow.origin, shadow.image);
}

QMarginsF liftShadowMargins()
{
    const double reach = kBlurReach * kLiftBlur;
    return QMarginsF(reach, reach - kLiftOffset, reach, reach + kLiftOffset);
}

void paintLiftShadow(QPainter& painter, const QRectF& card, double scale, double opacity)
{
    if (!(opacity > 0) || card.isEmpty())
        return;
    const qreal dpr = densityOf(painter);
    const Picture& lift =
        cached(key(Key::What::lift, card.size(), scale, 0, dpr), [&] { return liftPicture(card.size(), scale, dpr); });
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(card.topLeft() + lift.origin, lift.image);
    painter.restore();
}

} // namespace pellorin::CardSurface
