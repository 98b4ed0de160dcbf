#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace pellorin {

// The user's settings file: "Pellorin/Pellorin.conf" in the user's configuration folder
// ($XDG_CONFIG_HOME, by default ~/.config).
QString userSettingsPath();

// The settings kept in the INI file at `path`. The file is used only when it can be read
// without waiting or without end (a regular file of a settings file's size after its links,
// or no file) and a save would land in a regular file (or a new one in a folder the user
// owns; see replaceableTarget). Any other file (a FIFO, a device, a folder, a link to one of
// them, a file far too large) is left as it is: the settings read are empty, so every value
// takes its default, and changes are kept in memory only, never written. The refusal is
// logged once per file.
std::unique_ptr<QSettings> openSettings(const QString& path);

} // namespace pellorin
