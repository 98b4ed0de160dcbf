/*
 * Asks the desktop's file manager over D-Bus to select an item, and falls back to opening the
 * folder that holds it, either at once or when the call's error arrives.
 */
#include "platform/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace pellorin::FileManager {

namespace {

void openFolder(const QString& path)
{
    // The folder is cut from the path's text, so it works for a missing file too: /a/b.txt gives
    // /a.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

void showItem(const QString& path, const QString& connectionName)
{
    QDBusConnection bus = connectionName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connectionName);
    if (!bus.isConnected() || !QFileInfo::exists(path)) {
        openFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Has no parent and outlives this function, so it deletes itself once finished; the handler
    // keeps its own copy of the path.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* finished) {
        if (finished->isError())
            openFolder(path);
        finished->deleteLater();
    });
}

} // namespace pellorin::FileManager
