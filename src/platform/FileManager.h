#pragma once

#include <QString>

namespace pellorin::FileManager {

// Shows `path` selected in the file manager (org.freedesktop.FileManager1.ShowItems on the
// session bus, asked without waiting); when no file manager answers, or the file does not
// exist yet, opens its folder instead. `connectionName` names a QDBusConnection already made;
// empty means the session bus.
void showItem(const QString& path, const QString& connectionName = {});

} // namespace pellorin::FileManager
