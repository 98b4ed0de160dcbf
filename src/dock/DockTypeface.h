#pragma once

#include "store/model/DockFont.h"

#include <QFont>
#include <QString>

namespace pellorin {

// The family of the figure face the program carries.
inline constexpr char dockFontFamily[] = "IBM Plex Mono";

// The font of `face` at `size` logical pixels (the unit of every layout length; see
// fontPointSize). plexMono is "IBM Plex Mono" when that family is available, else the
// system's fixed-pitch font. system is the general system font when its digits all have
// one advance (so figures do not jiggle as they change), else the system's fixed-pitch font:
// Qt cannot switch a font to tabular figures. Never fails.
QFont dockFontFace(DockFont face, double size);

// The Qt point size that draws text `logicalPixels` tall on the primary screen.
double fontPointSize(double logicalPixels);

// Adds the figure face that the build put into the program's resources (when it did) to the
// application's fonts. Call once at start-up, before any view is made. A missing resource
// or a file that does not load changes nothing.
void registerDockFont();
// The same for the font file at `path` (a resource path or a file); true when it loaded.
bool registerDockFont(const QString& path);

} // namespace pellorin
