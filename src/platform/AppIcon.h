#pragma once

namespace pellorin {

// The program's icon by its name in the icon theme: `cmake --install` puts resources/AppIcon.svg
// in hicolor as `pellorin`. The menu entry, the autostart entry and every notification name it.
inline constexpr const char* appIconName = "pellorin";

} // namespace pellorin
