#include "flyout/FlyoutGeometry.h"

#include <QLocale>

#include <algorithm>

namespace pellorin::FlyoutGeometry {

Placement placeInScreenSpace(QSizeF size, QPointF anchor, DockEdge edge, std::optional<QRectF> visibleFrame)
{
    const double w = size.width();
    const double h = size.height();
    const double px = anchor.x();
    const double py = anchor.y();
    double x = 0;
    double y = 0;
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

    const double arrowOffset = isHorizontal(edge) ? x - shiftedX : shiftedY - y;
    return {QRectF(shiftedX, shiftedY, w, h), arrowOffset};
}

Placement place(QSizeF size, const FlyoutAnchor& anchor, std::optional<QRectF> availableGeometry,
                const QRectF& primaryGeometry)
{
    const ScreenSpace space(primaryGeometry);
    std::optional<QRectF> visibleFrame;
    if (availableGeometry)
        visibleFrame = space.fromQt(*availableGeometry);
    Placement placement = placeInScreenSpace(size, space.fromQt(anchor.point), anchor.edge, visibleFrame);
    placement.frame = space.toQt(placement.frame);
    return placement;
}

double clampedArrowOffset(double offset, double sideLength, double cornerRadius, double arrowHeight)
{
    const double limit = sideLength / 2 - cornerRadius - arrowHeight / 2 - 8;
    return std::min(std::max(offset, -limit), limit);
}

QString logNumber(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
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
