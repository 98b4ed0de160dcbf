/*
 * Works out where a flyout's frame goes for an anchor, how far its arrow moves, and how its window
 * is trimmed to the screen. place() converts from Qt's coordinates to a space where y grows
 * upwards, lets placeInScreenSpace() do the sums there and converts the frame back. keepOnScreen()
 * stays in Qt's coordinates. None of the functions keeps state.
 */
#include "flyout/FlyoutGeometry.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace pellorin::FlyoutGeometry {

Placement placeInScreenSpace(QSizeF size, QPointF anchor, DockEdge edge, std::optional<QRectF> visibleFrame)
{
    const double w = size.width();
    const double h = size.height();
    const double px = anchor.x();
    const double py = anchor.y();
    double x = 0;
    double y = 0;
    // The frame has `margin` around its content on each side. Moving it back by that much puts the
    // content's edge, not the frame's, on the anchor: for the left edge, x + margin is px again.
    switch (edge) {
    case DockEdge::left:
        x = px - margin;
        y = py - h / 2;
        break;
    case DockEdge::right:
        x = px - w + margin;
        y = py - h / 2;
        break;
    case DockEdge::top:
        x = px - w / 2;
        y = py - h + margin;
        break;
    case DockEdge::bottom:
        x = px - w / 2;
        y = py - margin;
        break;
    }

    double shiftedX = x;
    double shiftedY = y;
    if (visibleFrame) {
        // In screen space a rectangle's "top" is its larger y.
        const QRectF& v = *visibleFrame;
        const double visibleTop = v.y() + v.height();
        const double visibleRight = v.x() + v.width();
        // Only the content is kept within the visible frame; the margin around it may reach
        // beyond.
        const double contentLeft = x + margin;
        const double contentRight = x + w - margin;
        const double contentBottom = y + margin;
        const double contentTop = y + h - margin;
        if (contentTop > visibleTop)
            shiftedY -= contentTop - visibleTop;
        if (contentBottom < v.y())
            shiftedY += v.y() - contentBottom;
        if (contentRight > visibleRight)
            shiftedX -= contentRight - visibleRight;
        if (contentLeft < v.x())
            shiftedX += v.x() - contentLeft;
    }

    // The arrow moves against the shift, so that it still points at the anchor: a frame pushed 10
    // to the left gives 10. Vertically the sign turns, since y grows upwards here, and a frame
    // pushed up by 10 gives 10 too.
    const double arrowOffset = isHorizontal(edge) ? x - shiftedX : shiftedY - y;
    return {QRectF(shiftedX, shiftedY, w, h), arrowOffset};
}

Placement place(QSizeF size, const FlyoutAnchor& anchor, std::optional<QRectF> availableGeometry,
                const QRectF& primaryGeometry)
{
    const ScreenSpace space(primaryGeometry);
    // Without an available geometry this stays empty, and the frame is not shifted.
    std::optional<QRectF> visibleFrame;
    if (availableGeometry)
        visibleFrame = space.fromQt(*availableGeometry);
    Placement placement = placeInScreenSpace(size, space.fromQt(anchor.point), anchor.edge, visibleFrame);
    placement.frame = space.toQt(placement.frame);
    return placement;
}

namespace {

// The shallowest cut of at least `needed` and at most `room` points that is a whole number
// of device pixels; `needed` itself when there is none.
int wholeDeviceCut(int needed, int room, double devicePixelRatio)
{
    if (needed <= 0)
        return 0;
    // At a ratio of 1.25 a needed cut of 5 becomes 8, given the room, because 8 * 1.25 = 10 is the
    // first whole number. The tolerance absorbs floating-point error.
    for (int cut = needed; cut <= room; ++cut) {
        const double device = cut * devicePixelRatio;
        if (std::abs(device - std::round(device)) < 1e-6)
            return cut;
    }
    return std::min(needed, room);
}

} // namespace

KeptWindow keepOnScreen(const QRect& frame, int room, std::optional<QRect> available, double devicePixelRatio)
{
    if (!available || available->isEmpty())
        return {frame, QMargins(room, room, room, room)};
    const QRect& a = *available;
    // Limited to `room`, so that no margin returned below turns negative. A side that does not
    // stick out gives zero or less and is not cut.
    const auto cut = [&](int needed) { return wholeDeviceCut(std::min(needed, room), room, devicePixelRatio); };
    const int left = cut(a.x() - frame.x());
    const int top = cut(a.y() - frame.y());
    const int right = cut(frame.x() + frame.width() - (a.x() + a.width()));
    const int bottom = cut(frame.y() + frame.height() - (a.y() + a.height()));
    // What is cut from the frame also comes off that side's margin, so the content inside stays
    // where it was on the screen.
    return {frame.adjusted(left, top, -right, -bottom),
            QMargins(room - left, room - top, room - right, room - bottom)};
}

double clampedArrowOffset(double offset, double sideLength, double cornerRadius, double arrowHeight)
{
    // With a side of 200, a radius of 12 and an arrow height of 10 the limit is 100 - 12 - 5 - 8 =
    // 75, so an offset of 90 becomes 75.
    const double limit = sideLength / 2 - cornerRadius - arrowHeight / 2 - 8;
    return std::min(std::max(offset, -limit), limit);
}

QString logNumber(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Whole numbers get a decimal, so 12 reads 12.0. Exponents are left alone, and the test for n
    // does the same for nan and inf.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n'))
        text += QStringLiteral(".0");
    return text;
}

QString logRect(const QRectF& rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(logNumber(rect.x()), logNumber(rect.y()), logNumber(rect.width()), logNumber(rect.height()));
}

} // namespace pellorin::FlyoutGeometry
