#pragma once

#include "dock/StatusFlags.h"
#include "store/model/DockCard.h"
#include "store/model/DockEdge.h"

#include <QPointF>
#include <QRectF>

#include <vector>

namespace pellorin::DropTargetGeometry {

// Where a card dragged in from the widget gallery lands for a pointer at `y` (the stack's own
// coordinates, origin at its top): the first visible index whose card's middle is at or
// below `y`, or the number of cards when none is. Middles are those of the column without the
// drop slot, so cards moved aside by the slot do not change the answer.
int dropIndex(double y, const std::vector<DockCard>& cards, DockEdge edge, double scale, StatusFlags status);

// How far around the settings handle a reordered card is dropped for removal: on either side,
// and above and below.
inline constexpr double removalSideMargin = 20;
inline constexpr double removalEndMargin = 12;

// The settings handle's frame grown by the removal margins (scaled).
QRectF removalZone(QRectF handleFrame, double scale);

// Whether releasing a reordered card with the pointer at `pointer` (window coordinates, like
// `handleFrame`) takes the card off the dock: only while a settings handle is shown (the
// option is on and the handle has published a frame), at least two cards are visible, and the
// pointer is inside the removal zone.
bool removalArmed(QPointF pointer, QRectF handleFrame, bool showsSettingsHandle, int visibleCount,
    double scale);

} // namespace pellorin::DropTargetGeometry
