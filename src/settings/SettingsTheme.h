#pragma once

#include "settings/SettingsPalette.h"

class QWidget;

namespace pellorin {

// How the Settings palette reaches the window's views: the window's root sets it, and a view
// reads the one of the nearest ancestor (its own window's root, or for a pop-over the widget it
// belongs to) at paint time. Views outside any root read the dark palette.
namespace SettingsTheme {

void set(QWidget* root, const SettingsPalette& palette);
const SettingsPalette& of(const QWidget* widget);
// Ties a separate window (a pop-over) to the widget it belongs to, for `of`.
void follow(QWidget* window, QWidget* owner);

} // namespace SettingsTheme

} // namespace pellorin
