#include "dock/DropTargetGeometry.h"

#include "dock/CardStackGeometry.h"

#include <QMarginsF>

namespace pellorin::DropTargetGeometry {

int dropIndex(double y, const std::vector<DockCard>& cards, DockEdge edge, double scale, StatusFlags status)
{
    int index = 0;
    for (DockCard card : cards) {
        const double middle = CardStackGeometry::naturalOffset(card, cards, edge, scale, status)
            + CardStackGeometry::extent(card, edge, status) * scale * 0.5;
        if (middle >= y)
            return index;
        ++index;
    }
    return index;
}

QRectF removalZone(QRectF handleFrame, double scale)
{
    const double side = removalSideMargin * scale;
    const double end = removalEndMargin * scale;
    return handleFrame.marginsAdded(QMarginsF(side, end, side, end));
}

bool removalArmed(QPointF pointer, QRectF handleFrame, bool showsSettingsHandle, int visibleCount, double scale)
{
    // A hidden handle leaves a zero frame behind; a zone grown from it would sit at the
    // window's corner and hide whatever card is dragged past there.
    if (!showsSettingsHandle || handleFrame.isEmpty() || visibleCount < 2)
        return false;
    return removalZone(handleFrame, scale).contains(pointer);
}

} // namespace pellorin::DropTargetGeometry
