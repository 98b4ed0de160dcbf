#pragma once

#include "store/model/DockTheme.h"

#include <QColor>
#include <QString>

namespace pellorin {

// The colours of the Settings window, chosen by the dock's resolved look: the dark palette for
// the dark looks (dark, flat, glass, flatGlass), the light one for light and flatWhite.
struct SettingsPalette {
    QColor page;        // the detail column and the page form
    QColor sidebar;     // the sidebar; the window's own background
    QColor rowSelected; // the selected sidebar row; a pressed button
    QColor rowHovered;  // a hovered sidebar row that is not selected; a hovered, enabled button
    QColor buttonFill;  // a button at rest
    QColor buttonEdge;  // the one-pixel border of every button
    QColor title;       // page titles; selected or hovered rows; labels of enabled buttons
    QColor idleRow;     // rows at rest
    QColor subtitle;    // page subtitles; the version line (at 0.7); labels of disabled buttons
    bool isDark = true; // dark controls and window frame

    static const SettingsPalette& dark();
    static const SettingsPalette& light();
    static const SettingsPalette& forTheme(DockTheme theme);

    bool operator==(const SettingsPalette&) const = default;
};

// The running version as text, "?" when the build names none.
QString shortVersionString();

} // namespace pellorin
