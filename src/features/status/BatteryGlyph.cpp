/*
 * Draws the battery and decides its colours from charge, charging state and ink. The caller fills
 * a Look and calls paint(), which lays down outline, bar, cap, figures and bolt in that order, so
 * the later parts lie over the earlier. The bar's width and the share of the figures shown come
 * from the Look rather than the state, which lets the owner animate them. The bolt's blurred
 * shadow is costly to make and is kept between paints.
 */
#include "features/status/BatteryGlyph.h"

#include "dock/AccentColors.h"
#include "dock/Blur.h"
#include "dock/ContinuousShape.h"
#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "flyout/RollingText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace pellorin::BatteryGlyph {

namespace {

constexpr double kBodyRadius = 24;
constexpr double kOutline = 3;
constexpr double kBarInset = 6;
// The body's radius less the bar's inset, 24 - 6, so the bar's corners run parallel to the body's.
constexpr double kBarRadius = 18;
constexpr double kFiguresInset = 16;
constexpr double kFigureSize = 30;
constexpr double kBoltSize = 22;
constexpr double kBoltTrailingInset = 14;

QString figuresText(const BatteryState& state)
{
    return QStringLiteral("%1%").arg(state.percentage);
}

} // namespace

QColor inkColor(BackdropInk ink)
{
    return ink == BackdropInk::dark ? QColor(Qt::black) : QColor(Qt::white);
}

QColor fillColor(const BatteryState& state, BackdropInk ink)
{
    // Charging is tested first, so a battery at 5 % on the charger shows the accent colour and not
    // red.
    if (state.isCharging)
        return accentColor();
    if (state.percentage < 10)
        return alertRedColor();
    if (state.percentage < 20)
        return warningAmberColor();
    return inkColor(ink);
}

double barWidth(std::int64_t percentage)
{
    // 50 % gives 75 points and 120 % gives 150. At 1 % the 1.5 points are raised to 2, so a sliver
    // of bar stays visible even at 0.
    const double fraction = std::clamp(static_cast<double>(percentage) / 100.0, 0.0, 1.0);
    return std::max((bodyWidth - 2 * kBarInset) * fraction, 2.0);
}

QColor figuresOverBarColor(const BatteryState& state, BackdropInk ink)
{
    // Picks the contrast to fillColor(). Over the accent and over red (below 10 %) the figures are
    // white, and over amber (10 to 19 %) black with either ink. From 20 % the bar has the ink's
    // colour, so the figures take the opposite one.
    const bool black = !state.isCharging && state.percentage >= 10
        && (state.percentage < 20 || ink == BackdropInk::light);
    return black ? QColor(Qt::black) : QColor(Qt::white);
}

namespace {

struct BlurredSymbol {
    QImage image;
    QPointF origin; // where the image's top left lies relative to the symbol's
};

// The bolt in black at 45 %, blurred (the blur's spread is half its radius); kept per size.
const BlurredSymbol& boltShadow(const QSizeF& size, double radius, qreal dpr)
{
    static QHash<QString, BlurredSymbol> cache;
    // The width stands for the whole size, as paint() passes square boxes.
    const QString key = QStringLiteral("%1/%2/%3").arg(size.width()).arg(radius).arg(dpr);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    // The cache is emptied whole once it holds nine entries, which bounds it while sizes change.
    // This and the insert below can end the life of references returned earlier, so a caller has
    // to use its shadow before asking for another.
    if (cache.size() > 8)
        cache.clear();
    // Room for the blur to fade out, so it is not cut off at the image's edge: a radius of 3 gives
    // ceil(4.8) + 1 = 6 points on each side.
    const double margin = std::ceil(radius * 1.6) + 1;
    QImage image(qCeil((size.width() + 2 * margin) * dpr), qCeil((size.height() + 2 * margin) * dpr),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage has undefined pixels, so it must be cleared before anything is drawn on it.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before blurAlpha() works on the image's pixels.
        QPainter painter(&image);
        painter.drawPixmap(QPointF(margin, margin),
                           symbolPixmap(QStringLiteral("bolt.fill"), size, QColor::fromRgbF(0, 0, 0, 0.45f), dpr));
    }
    // The image is in device pixels, so the spread is multiplied by the pixel ratio.
    blurAlpha(image, radius / 2 * dpr);
    return *cache.insert(key, {image, QPointF(-margin, -margin)});
}

} // namespace

void paint(QPainter& painter, QPointF origin, double s, DockFont face, const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the painter's opacity, so a fade set by the caller still holds.
    painter.setOpacity(painter.opacity() * (look.state.isPresent ? 1.0 : 0.3));
    const QColor ink = inkColor(look.ink);
    QColor line = ink;
    // The outline and the cap go from 45 % at rest to 70 % when fully lit.
    line.setAlphaF(0.45 + 0.25 * std::clamp(look.lit, 0.0, 1.0));

    const QRectF body(origin, QSizeF(bodyWidth * s, bodyHeight * s));
    // The outline, stroked inside the body's edge.
    const double half = kOutline * s / 2;
    painter.setPen(QPen(line, kOutline * s));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(body.adjusted(half, half, -half, -half), kBodyRadius * s - half));

    const QRectF barArea = body.adjusted(kBarInset * s, kBarInset * s, -kBarInset * s, -kBarInset * s);
    const QRectF bar(barArea.topLeft(), QSizeF(look.barWidth * s, barArea.height()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor(look.state, look.ink));
    // A short bar cannot hold the full radius; at 2 points wide it is rounded by 1.
    painter.drawPath(continuousRoundedRect(bar, std::min(kBarRadius * s, bar.width() / 2)));

    const QRectF cap(body.right() + capGap * s, body.center().y() - capHeight * s / 2, capWidth * s, capHeight * s);
    painter.setBrush(line);
    painter.drawRoundedRect(cap, cap.width() / 2, cap.width() / 2);

    // True once the figures have fully appeared. Until then the bolt keeps to the centre of the
    // body.
    const bool figures = look.showsPercentage && look.state.isPresent && look.figuresShown >= 1;
    if (look.showsPercentage && look.state.isPresent && look.figuresShown > 0) {
        const QFont font = dockFontFace(face, kFigureSize * s);
        const QFontMetricsF metrics(font);
        const QPointF baseline(body.left() + kFiguresInset * s,
                               body.center().y() + (metrics.ascent() - metrics.descent()) / 2);
        // Appearing and going: a fade with a scale from 0.7 about the figures' centre.
        painter.save();
        const double shown = std::clamp(look.figuresShown, 0.0, 1.0);
        const QPointF centre(baseline.x() + metrics.horizontalAdvance(figuresText(look.state)) / 2, body.center().y());
        painter.setOpacity(painter.opacity() * shown);
        // Moving to the centre, scaling and moving back keeps the figures' middle in place. At
        // half shown they are drawn at 0.85 of their size.
        painter.translate(centre);
        painter.scale(0.7 + 0.3 * shown, 0.7 + 0.3 * shown);
        painter.translate(-centre);
        const auto draw = [&](const QColor& colour) {
            if (look.figures) {
                look.figures->paint(painter, baseline, font, colour, -metrics.height() * 0.6);
            } else {
                painter.setFont(font);
                painter.setPen(colour);
                painter.drawText(baseline, figuresText(look.state));
            }
        };
        // The figures are drawn twice, first whole in the ink and then in the contrast colour
        // under a clip that follows the bar's width, so a single digit can be in two colours.
        draw(ink);
        painter.save();
        painter.setClipRect(QRectF(baseline.x(), body.top(), (look.barWidth + 6) * s - (kFiguresInset - kBarInset) * s,
                                   body.height()));
        draw(figuresOverBarColor(look.state, look.ink));
        painter.restore();
        // Drops the figures' fade and scale, which must not reach the bolt.
        painter.restore();
    }

    if (look.state.isCharging) {
        const double side = kBoltSize * s * 1.2;
        // At scale 1 the bolt's box is 26.4 points wide, so beside figures its centre lies at 162
        // - 14 - 13.2 = 134.8.
        const QPointF centre = figures ? QPointF(body.right() - kBoltTrailingInset * s - side / 2, body.center().y())
                                       : body.center();
        const QRectF box(centre.x() - side / 2, centre.y() - side / 2, side, side);
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // A shadow of black at 45 %, blurred by a radius of 3 s, under the bolt.
        const BlurredSymbol& shadow = boltShadow(box.size(), 3 * s, dpr);
        // The shadow's origin is negative by its margin, which lines up the blurred bolt with the
        // sharp one drawn over it.
        painter.drawImage(box.topLeft() + shadow.origin, shadow.image);
        painter.drawPixmap(box.topLeft(), symbolPixmap(QStringLiteral("bolt.fill"), box.size(), Qt::white, dpr));
    }
    painter.restore();
}

} // namespace pellorin::BatteryGlyph
