#pragma once

#include <QColor>

class QAbstractScrollArea;

namespace pellorin {

class DockPalette;

namespace kit {

// The colour of a scroll thumb in `palette`'s look, at rest (`hover` 0) or under the pointer
// (1): white over a dark look, the light look's ink over a light one.
QColor scrollThumbColour(const DockPalette& palette, double hover = 0);

// Gives `area`'s vertical scroll bar the kit's slim look: a rounded thumb of `thumb` colour
// on no track, with no arrow buttons. Called again with another colour, it follows a new look.
void useSlimScrollBar(QAbstractScrollArea* area, const QColor& thumb);

} // namespace kit

} // namespace pellorin
