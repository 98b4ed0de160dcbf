/*
 * Turns a Notification into one Notify call and hands it to the bus. The connection is looked up
 * by name in each notify() rather than kept, so each call sees the state the bus has at that
 * moment. Nothing is remembered from one notification to the next.
 */
#include "platform/DesktopNotifications.h"
#include "platform/AppIcon.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QLoggingCategory>
#include <QVariantMap>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(notificationsLog, "notifications", QtInfoMsg)

constexpr const char* kDesktopNotificationsService = "org.freedesktop.Notifications";
constexpr const char* kDesktopNotificationsPath = "/org/freedesktop/Notifications";
constexpr const char* kDesktopNotificationsInterface = "org.freedesktop.Notifications";
// The urgency hint's "normal".
constexpr uchar kNormalUrgency = 1;
// The server's own timeout.
constexpr int kServerTimeout = -1;

} // namespace

DesktopNotifications::DesktopNotifications(QString connectionName, QObject* parent)
    : QObject(parent)
    , connectionName_(std::move(connectionName))
{
}

bool DesktopNotifications::notify(const Notification& notification)
{
    QDBusConnection bus = connectionName_.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connectionName_);
    if (!bus.isConnected()) {
        qCInfo(notificationsLog, "No session bus: the notification \"%s\" is not shown",
               qUtf8Printable(notification.summary));
        return false;
    }
    QVariantMap hints;
    if (!notification.desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), notification.desktopEntry);
    // Wrapped as a uchar so that it travels as a D-Bus byte, the type this hint has; a plain int
    // would go out as a 32-bit integer.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kNormalUrgency));

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kDesktopNotificationsService), QString::fromLatin1(kDesktopNotificationsPath),
                                                       QString::fromLatin1(kDesktopNotificationsInterface), QStringLiteral("Notify"));
    // Order and types make up Notify's signature: name, id to replace (0 for none), icon, summary,
    // body, actions, hints, timeout. The uint matters, as D-Bus tells it from an int.
    call << QString::fromLatin1(appName) << uint(0) << QString::fromLatin1(appIconName) << notification.summary
         << notification.body << QStringList() << hints << kServerTimeout;
    // Sent without waiting; the answer (the server's id, or an error when there is no server)
    // is dropped.
    bus.asyncCall(call);
    return true;
}

} // namespace pellorin
