/*
 * Works out where the dock, its panel, the notch and the callouts stand, from the sizes, scale and
 * offset passed in, and keeps no state. Dock and notch start from the same clamped offset, so they
 * share a centre line, and the edge decides which way x runs. The panel is the dock plus
 * transparent margins; panelFrame() and dockInPanel() convert between the two.
 */
#include "shell/DockPlacement.h"

#include "dock/BackdropInk.h"
#include "dock/CardStackGeometry.h"

#include <algorithm>
#include <cmath>

namespace pellorin::DockPlacement {

namespace {

constexpr double kReach = 20;

bool onRight(DockEdge edge)
{
    return edge == DockEdge::right;
}

} // namespace

double scaleInUse(double stored, double cardPoints, const QRectF& visible)
{
    // Centred, the dock leaves the same room above and below it: the larger margin on both sides.
    const double room = std::floor(visible.height()) - 2 * std::max(panelMargins.top(), panelMargins.bottom());
    // The small epsilon keeps rounding noise from adding a pixel: a length of 500.0000000001
    // counts as 500, not 501.
    const auto fits = [&](double scale) { return std::ceil(scale * cardPoints - 1e-6) <= room; };
    if (!(cardPoints > 0) || fits(stored))
        return stored;
    // Rounded down so that the result still fits. With 900 visible, room is 900 - 220 = 680; for
    // 900 card points that gives 0.755 and a length of 680, while 0.756 would need 681.
    const double fitted = std::floor(room / cardPoints * 1000) / 1000;
    return fitted > 0 ? fitted : stored;
}

double clampedOffset(double offset, const QRectF& visible, QSizeF dockSize, DockEdge)
{
    const double span = visible.height() - dockSize.height();
    // Also catches a NaN span. A negative span must not reach std::clamp, whose behaviour is
    // undefined when the low bound exceeds the high one.
    if (!(span > 0) || !std::isfinite(offset))
        return 0;
    // With 1000 visible and a dock of 600, the span is 400, so an offset of 250 becomes 200.
    return std::clamp(offset, -span / 2, span / 2);
}

QRectF dockRect(const QRectF& visible, QSizeF dockSize, double offset, DockEdge edge)
{
    const double o = clampedOffset(offset, visible, dockSize, edge);
    // A positive offset moves the dock up.
    const double top = visible.center().y() - o - dockSize.height() / 2;
    const double left =
        onRight(edge) ? visible.right() - edgeInset - dockSize.width() : visible.left() + edgeInset;
    return QRectF(QPointF(left, top), dockSize);
}

QRectF panelFrame(const QRectF& dock, QSizeF panelSize)
{
    return QRectF(dock.topLeft() - QPointF(panelMargins.left(), panelMargins.top()), panelSize);
}

QRectF dockInPanel(const QRectF& frame, QSizeF dockSize)
{
    return QRectF(frame.topLeft() + QPointF(panelMargins.left(), panelMargins.top()), dockSize);
}

QPointF hideOffset(QSizeF dockSize, DockEdge edge)
{
    // Brings the dock's inner edge level with the edge of the visible area: on the left, a dock 80
    // wide moves from x 12 to -80.
    const double distance = dockSize.width() + edgeInset;
    return QPointF(onRight(edge) ? distance : -distance, 0);
}

QPointF anchorPoint(const QRectF& dock, double centre, DockEdge edge)
{
    const double y = dock.top() + centre;
    return onRight(edge) ? QPointF(dock.left() - anchorGap, y) : QPointF(dock.right() + anchorGap, y);
}

QPointF notchOrigin(const QRectF& visible, QSizeF size, QSizeF dockSize, double offset, DockEdge edge)
{
    // Clamped with the dock's size, not the notch's, whose different range could pull the notch
    // off the dock's centre line.
    const double o = clampedOffset(offset, visible, dockSize, edge);
    const double top = visible.center().y() - o - size.height() / 2;
    return QPointF(onRight(edge) ? visible.right() - size.width() : visible.left(), top);
}

QPointF calloutOrigin(const QRectF& dock, double centre, QSizeF size, double scale, DockEdge edge)
{
    const double gap = calloutGap * scale;
    const double top = dock.top() + centre - size.height() / 2;
    if (onRight(edge))
        return QPointF(dock.left() - gap - size.width() + calloutPadding, top);
    // The view starts its own padding nearer the dock than its bubble does. At scale 1 with the
    // dock ending at 92, the view starts at 43.2 and the bubble at 107.2, which is 15.2 away. The
    // padding is not scaled.
    return QPointF(dock.right() + gap - calloutPadding, top);
}

QRectF keepOpenArea(const QRectF& shownDockRect, const std::optional<QRectF>& notchFrame)
{
    const QRectF dock = shownDockRect.adjusted(-kReach, -kReach, kReach, kReach);
    // The | operator gives the bounding rectangle, so points between dock and notch count as
    // inside too.
    return notchFrame ? dock | notchReach(*notchFrame) : dock;
}

QRectF notchReach(const QRectF& notchFrame)
{
    return notchFrame.adjusted(-kReach, -kReach, kReach, kReach);
}

std::vector<BackdropSpot> backdropSpots(const QRectF& dock, const std::vector<DockCard>& cards, DockEdge edge,
                                        double scale, StatusFlags status)
{
    std::vector<BackdropSpot> spots;
    const double padding = CardStackGeometry::stackPadding * scale;
    const double length = 2 * padding + CardStackGeometry::stackLength(cards, edge, scale, status);
    for (const DockCard card : {DockCard::status, DockCard::battery}) {
        if (std::find(cards.begin(), cards.end(), card) == cards.end())
            continue;
        const double start = padding + CardStackGeometry::naturalOffset(card, cards, edge, scale, status);
        const double extent = CardStackGeometry::extent(card, edge, status) * scale;
        const QRectF rect(dock.left() + padding, dock.top() + start, CardStackGeometry::cardWidth * scale, extent);
        // Start and end are passed as fractions of the dock's whole length, padding included: a
        // card from 100 to 180 in a dock of 500 gives 0.2 and 0.36.
        spots.push_back({card, rect, WallpaperSampler::meanShade(start / length, (start + extent) / length)});
    }
    return spots;
}

} // namespace pellorin::DockPlacement
