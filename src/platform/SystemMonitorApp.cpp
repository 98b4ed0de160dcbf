/*
 * Searches the executable path for known system monitors and starts the first one found as a
 * detached process, which keeps running after this program ends. The search is made anew at each
 * call.
 */
#include "platform/SystemMonitorApp.h"

#include <QProcess>
#include <QStandardPaths>

namespace pellorin {

QString systemMonitorProgram()
{
    for (const char* name : {"gnome-system-monitor", "plasma-systemmonitor", "ksysguard", "xfce4-taskmanager",
                             "mate-system-monitor", "lxtask"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool openSystemMonitor()
{
    const QString program = systemMonitorProgram();
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

} // namespace pellorin
