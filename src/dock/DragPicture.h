#pragma once

#include <QColor>
#include <QPixmap>
#include <QRegion>

class QDrag;

namespace pellorin {

// The picture a drag shows under the pointer. Qt shows it in a window of its own; without a
// compositor that window's transparent pixels show the palette's base colour (white corners round
// a rounded card), so there the picture is drawn as its opaque variant and the window is cut to
// its shape, as the panels are.

// The opaque variant of `picture`: each pixel at least half covered is laid over `backdrop` and
// made opaque, every other one wholly transparent, so that no pixel is left half see-through.
QPixmap opaqueDragPicture(const QPixmap& picture, const QColor& backdrop);

// The pixels of `picture` at least half covered, in its device pixels.
QRegion dragPictureShape(const QPixmap& picture);

// Gives `drag` the picture to show: as it is where a compositor runs, else its opaque variant
// over `backdrop`, with Qt's window for it cut to its shape once the drag has shown it. Called
// before the drag is run.
void setDragPicture(QDrag* drag, const QPixmap& picture, const QColor& backdrop);

} // namespace pellorin
