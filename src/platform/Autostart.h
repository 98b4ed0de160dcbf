#pragma once

#include <QString>

#include <optional>

namespace pellorin::Autostart {

// Whether the desktop starts the program at login, as its autostart entry says.
enum class Standing { enabled, disabled, unknown };

// $XDG_CONFIG_HOME/autostart/app.pellorin.Pellorin.desktop.
QString entryPath();
// The folder the entries are kept in.
QString entryFolder();

// No entry, `Hidden=true` or `X-GNOME-Autostart-enabled=false`: disabled; any other readable
// entry: enabled; an entry that cannot be read, or holds no desktop entry: unknown.
Standing standing(const QString& path);

// Writes the entry starting `program` (replacing the file whole); the file error's text when it
// cannot be written.
std::optional<QString> enable(const QString& path, const QString& program);
// Removes the entry; one that is not there is removed already. The error's text on failure.
std::optional<QString> disable(const QString& path);

// `program` as the one argument of a desktop entry's Exec key: in double quotes when it holds
// a reserved character (with `"`, `` ` ``, `$` and `\` escaped inside), `%` doubled, and then
// written as a string value (each `\` doubled again).
QString execValue(const QString& program);

// The program to start: the running executable, through the release folder's `current` link
// when it runs from the release that link points at.
QString programPath();

} // namespace pellorin::Autostart
