#pragma once

#include "store/model/DockEdge.h"

#include <QMargins>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace pellorin {

// Where a flyout's arrow points: the tip of the arrow, in Qt's global screen coordinates
// (origin at the top left, y down), and the edge the dock stands on.
struct FlyoutAnchor {
    QPointF point;
    DockEdge edge = DockEdge::left;

    bool operator==(const FlyoutAnchor&) const = default;
};

// The placement of a flyout panel beside its anchor.
//
// The arithmetic is written in "screen space": the origin at the bottom left of the primary
// screen and y growing upwards, the frame of reference the placement rules were made in.
// Everything else in the program uses Qt's coordinates; `place` is the one boundary between
// the two, converting the anchor and the available geometry in and the frame out.
namespace FlyoutGeometry {

// The transparent margin around a flyout's content, on every side, part of the panel.
inline constexpr double margin = 80;

struct Placement {
    // The panel's frame (content and margins).
    QRectF frame;
    // How far the arrow must move from the middle of its side to point at the anchor, in the
    // content's coordinates: to the right for top and bottom docks, downwards for side docks.
    double arrowOffset = 0;

    bool operator==(const Placement&) const = default;
};

// In screen space: the panel of `size` (margins included) beside `anchor` on the side away
// from the dock `edge`, its content's edge nearest the dock on the anchor and centred on it;
// then its content (not its margins) moved inside `visibleFrame`, each test made against the
// unshifted content, so content larger than the frame gets both corrections of that axis.
// Without a visible frame nothing is clamped.
Placement placeInScreenSpace(QSizeF size, QPointF anchor, DockEdge edge, std::optional<QRectF> visibleFrame);

// The conversion between Qt's coordinates and screen space, for a primary screen whose Qt
// geometry is `primaryGeometry`.
class ScreenSpace {
public:
    explicit ScreenSpace(const QRectF& primaryGeometry) : flip_(primaryGeometry.top() + primaryGeometry.height()) {}

    QPointF fromQt(QPointF point) const { return {point.x(), flip_ - point.y()}; }
    QPointF toQt(QPointF point) const { return {point.x(), flip_ - point.y()}; }
    QRectF fromQt(const QRectF& rect) const { return {rect.x(), flip_ - rect.y() - rect.height(), rect.width(), rect.height()}; }
    QRectF toQt(const QRectF& rect) const { return {rect.x(), flip_ - rect.y() - rect.height(), rect.width(), rect.height()}; }

private:
    double flip_;
};

// The boundary: placeInScreenSpace for an anchor and an available geometry given in Qt's
// coordinates, the frame returned in Qt's coordinates.
Placement place(QSizeF size, const FlyoutAnchor& anchor, std::optional<QRectF> availableGeometry,
                const QRectF& primaryGeometry);

// The window a panel placed at `frame` (its content `room` inside it on every side) is
// given: the frame cut where its margins would leave `available`, never into the content.
// Each cut is a whole number of device pixels at `devicePixelRatio` (a cut of an odd number of
// points at 1.5 goes one point deeper), so that the content, drawn `margins` inside the
// window, lands on the same device pixels as in the uncut frame. Window managers keep a
// managed window to the screen in their own ways; one asked for a place wholly on the screen
// stands there.
struct KeptWindow {
    QRect window;
    // The content's distance from each side of the window.
    QMargins margins;

    bool operator==(const KeptWindow&) const = default;
};
KeptWindow keepOnScreen(const QRect& frame, int room, std::optional<QRect> available, double devicePixelRatio = 1);

// The arrow's offset from the middle of a bubble side `sideLength` long, kept where the arrow
// and its shoulders still fit beside the rounded corners: at most `limit` either way, where
// limit = sideLength / 2 − cornerRadius − arrowHeight / 2 − 8 (the 8-point shoulder). When the
// limit is negative the offset is the limit.
double clampedArrowOffset(double offset, double sideLength, double cornerRadius, double arrowHeight);

// A number for the debug log: the shortest text that reads back as the same double, with at
// least one fraction digit ("12.0", "-0.5").
QString logNumber(double value);
// "(x, y, w, h)" with logNumber.
QString logRect(const QRectF& rect);

} // namespace FlyoutGeometry

} // namespace pellorin
