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
    return {image, origin, {}};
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
    made->shown.reserve(static_cast<std::size_t>(made->image.height()));
    for (int y = 0; y < made->image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(made->image.constScanLine(y));
        int first = made->image.width();
        int last = -1;
        for (int x = 0; x < made->image.width(); ++x)
            if (qAlpha(row[x]) != 0) {
                first = std::min(first, x);
                last = x;
            }
        made->shown.emplace_back(first, last);
    }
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

namespace {

// The glow's kept picture for the painter's density; none where the look has no highlight.
const Picture* highlightFor(const QPainter& painter, const QRectF& card, const DockPalette& palette, double scale)
{
    const QColor highlight = palette.cardHighlight();
    if (highlight.alpha() == 0)
        return nullptr;
    const qreal dpr = densityOf(painter);
    return &cached(key(Key::What::highlight, card.size(), scale, highlight.rgba(), dpr),
                   [&] { return highlightPicture(card.size(), scale, highlight, dpr); });
}

// The whole pixels something drawn over `area` may touch: a pixel to spare all round for
// where the painter rounds its place.
QRect reachOf(const QRectF& area)
{
    return area.toAlignedRect().adjusted(-1, -1, 1, 1);
}

// Whether a kept picture drawn at `at` by `painter` may paint anything over `exposed`. Drawn
// pixel for pixel (the painter's scale is the picture's density), its top left lands on the
// nearest device pixel (half way, the next one) and it paints only where a row of it shows;
// drawn any other way, wherever it reaches.
bool showsOver(const QPainter& painter, const Picture& picture, const QPointF& at, const QRect& exposed)
{
    if (exposed.isEmpty())
        return true;
    const double dpr = picture.image.devicePixelRatio();
    if (!exposed.intersects(reachOf(QRectF(at, QSizeF(picture.image.size()) / dpr))))
        return false;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != dpr || toDevice.m22() != dpr
        || picture.shown.size() != static_cast<std::size_t>(picture.image.height()))
        return true;
    const QPointF corner = toDevice.map(at);
    const QPoint origin(static_cast<int>(std::floor(corner.x() + 0.5)), static_cast<int>(std::floor(corner.y() + 0.5)));
    const QRect area = toDevice.mapRect(QRectF(exposed)).toAlignedRect().translated(-origin);
    const int bottom = std::min(picture.image.height(), area.top() + area.height());
    for (int y = std::max(0, area.top()); y < bottom; ++y) {
        const auto [first, last] = picture.shown[static_cast<std::size_t>(y)];
        if (first <= last && first <= area.right() && last >= area.left())
            return true;
    }
    return false;
}

} // namespace

void paintHighlight(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale)
{
    if (const Picture* band = highlightFor(painter, card, palette, scale))
        painter.drawImage(card.topLeft() + band->origin, band->image);
}

void paintOverlays(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale)
{
    paintOverlays(painter, card, palette, scale, QRect());
}

void paintOverlays(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale,
                   const QRect& exposed)
{
    // The glow and the outline lie inside the card: a part of the card off the slab never
    // meets them.
    if (!exposed.isEmpty() && !exposed.intersects(reachOf(card)))
        return;
    // The glow where its kept picture shows.
    const Picture* band = highlightFor(painter, card, palette, scale);
    const bool glows = band && showsOver(painter, *band, card.topLeft() + band->origin, exposed);
    // The outline, inside the card's rectangle, unless the exposed area lies inside its inner
    // edge, with a pixel to spare for its smoothing.
    const double width = kOutlineWidth * scale;
    const double clear = width + 1;
    const bool outlines = (exposed.isEmpty() || exposed.intersects(card.toAlignedRect()))
        && !ExposedArea::liesInside(exposed, card.adjusted(clear, clear, -clear, -clear),
                                    std::max(0.0, cornerRadius * scale - clear));
    if (!glows && !outlines)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (glows)
        painter.drawImage(card.topLeft() + band->origin, band->image);
    if (outlines) {
        QPen pen(palette.cardStroke(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRoundedRectInset(card, cornerRadius * scale, width / 2));
    }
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
