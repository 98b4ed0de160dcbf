#pragma once

#include "store/model/DockTheme.h"
#include "store/model/StickyPalette.h"

#include <QColor>

#include <cstdint>

namespace pellorin {

// The colours a sticky is drawn in under a look: its paper, its ink and the edge of its paper.
struct StickyLook {
    QColor paper;
    QColor ink;
    QColor edge;

    // The paper colorIndex gives under `theme`: opaque, except on the glass looks (88 %);
    // the ink of that paper; the edge is the paper darkened to 78 % on dark and light, the
    // paper itself on the flat looks and white at 30 % on the glass looks.
    static StickyLook of(std::int64_t colorIndex, DockTheme theme);

    bool operator==(const StickyLook&) const = default;
};

// A palette colour as an opaque QColor.
QColor toColor(StickyColour colour);

} // namespace pellorin
