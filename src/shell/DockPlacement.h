#pragma once

#include "dock/StatusFlags.h"
#include "store/model/DockCard.h"
#include "store/model/DockEdge.h"

#include <QMargins>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

// Where the dock's panels stand on the screen. Everything here is in Qt's screen coordinates
// (logical pixels, y down); an offset along the edge is positive upwards on the side edges, as
// the stored setting counts it. The dock stands only on the left or the right edge.
namespace pellorin::DockPlacement {

// The transparent margins of the dock's panel around the dock proper.
inline constexpr QMargins panelMargins{40, 40, 40, 110};
// How far in from the edge of the visible screen area the dock stands.
inline constexpr double edgeInset = 12;
// The gap between the dock's inner edge and a flyout's anchor.
inline constexpr double anchorGap = 8;
// The gap between the dock and a callout's bubble, in card points.
inline constexpr double calloutGap = 15.2;
// The transparent padding of a callout's view around its bubble.
inline constexpr double calloutPadding = 64;

// The scale the dock is laid out at: `stored` while the dock at that scale, centred on the
// edge, has its panel (the dock with its margins) wholly inside `visible`; otherwise the
// largest scale, to a thousandth, at which it has. `cardPoints` is the dock's length at scale 1
// (cards, gaps, padding and the settings handle); the dock's length is rounded up to whole
// pixels. `stored` also where nothing fits at all. The stored setting itself never changes.
// (A panel reaching past the screen is a window the window manager may push back onto it,
// away from where the dock means to stand.)
double scaleInUse(double stored, double cardPoints, const QRectF& visible);

// The offset clamped to what keeps a dock of `dockSize` within `visible`: ±(span / 2) along
// the edge; 0 when the dock is longer than the visible area.
double clampedOffset(double offset, const QRectF& visible, QSizeF dockSize, DockEdge edge);

// The dock's rectangle, shown on `edge` of the visible area at `offset` (clamped).
QRectF dockRect(const QRectF& visible, QSizeF dockSize, double offset, DockEdge edge);

// The panel's frame around a dock rectangle, and the dock rectangle inside a panel frame.
QRectF panelFrame(const QRectF& dockRect, QSizeF panelSize);
QRectF dockInPanel(const QRectF& panelFrame, QSizeF dockSize);

// How far the panel moves to slide the dock off its edge: the dock's width and the inset.
QPointF hideOffset(QSizeF dockSize, DockEdge edge);

// The point a card's flyout points at: `anchorGap` outside the dock's inner edge, level with
// the middle of the card `centre` points below the dock's top.
QPointF anchorPoint(const QRectF& dockRect, double centre, DockEdge edge);

// The notch panel of `size`, flush against the edge, centred on the dock's centre line at
// `offset` (clamped as for a dock of `dockSize`).
QPointF notchOrigin(const QRectF& visible, QSizeF size, QSizeF dockSize, double offset, DockEdge edge);

// A callout panel of `size` beside the dock, its bubble `calloutGap`·scale from the dock's
// inner edge and centred on the card `centre` points below the dock's top.
QPointF calloutOrigin(const QRectF& dockRect, double centre, QSizeF size, double scale, DockEdge edge);

// The area in which the pointer keeps the dock out: the shown dock rectangle and the notch's
// frame, each grown by 20 points.
QRectF keepOpenArea(const QRectF& shownDockRect, const std::optional<QRectF>& notchFrame);
// The notch's frame grown the same, where the pointer reveals a hidden dock.
QRectF notchReach(const QRectF& notchFrame);

// Where a card drawn over the desktop sits on the screen and how dark the dock's wash makes
// the spot: its frame and the wash's mean opacity over its span.
struct BackdropSpot {
    DockCard card;
    QRectF rect;
    double shade = 0;
};
// The spots of the status and the battery card, those of them that are on the dock.
std::vector<BackdropSpot> backdropSpots(const QRectF& dockRect, const std::vector<DockCard>& cards, DockEdge edge,
                                        double scale, StatusFlags status);

} // namespace pellorin::DockPlacement
