#pragma once

#include <QImage>
#include <QRect>

namespace pellorin {

// The picture of `area` of the X screen (in the root window's pixels, clipped to it), taken through
// an X connection of its own, so any thread may call it; it waits for the X server. Null off X, for
// an empty area, or when the server's pixels are not 32-bit true colour as QImage has them.
QImage grabRootArea(const QRect& area);

} // namespace pellorin
