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

// The program an entry's `Exec` key starts (its first argument, unquoted); none when the
// entry cannot be read or has no `Exec` in its desktop entry group.
std::optional<QString> execProgram(const QString& path);

// The program to start at login: the running executable, or `current/bin/<name>` of the
// release folder it runs from (`<root>/versions/<build>/bin/<name>` with the link
// `<root>/current`), so that login starts whichever build is current then.
QString programPath();
// The same for the executable at `executable`.
QString programPath(const QString& executable);

// An entry that starts a build inside the release folder's `versions` directly (as earlier
// builds wrote it) is made to start `program` instead, when `program` is that release
// folder's `current` one; anything else in the entry stays. Whether the entry was rewritten.
bool mendReleaseEntry(const QString& path, const QString& program);

} // namespace pellorin::Autostart
