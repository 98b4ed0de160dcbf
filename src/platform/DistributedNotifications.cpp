#include "platform/DistributedNotifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>
#include <QLoggingCategory>
#include <QMetaType>

#include <unistd.h>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(shellLog, "shell", QtInfoMsg)

QDBusConnection connectionNamed(const QString& name)
{
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

} // namespace

DistributedNotifications::DistributedNotifications(QString connectionName, QObject* parent)
    : QObject(parent)
    , connectionName_(std::move(connectionName))
{
}

bool DistributedNotifications::start()
{
    QDBusConnection bus = connectionNamed(connectionName_);
    if (!bus.isConnected()) {
        qCWarning(shellLog, "No session bus: the hooks of other programs are not heard");
        return false;
    }
    bool listening = true;
    for (const QLatin1String name : names) {
        // Any sender and any path; the slot takes the whole message, so every argument
        // list matches and the arguments are judged in deliver().
        listening = bus.connect(QString(), QString(), QString::fromLatin1(interfaceName), name, this,
                                SLOT(deliver(QDBusMessage)))
            && listening;
    }
    if (!listening)
        qCWarning(shellLog, "Could not listen for every hook on the session bus");
    return listening;
}

std::optional<QString> DistributedNotifications::objectOf(const QVariantList& arguments)
{
    if (arguments.isEmpty() || arguments.first().metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return arguments.first().toString();
}

DistributedNotifications::SenderUser DistributedNotifications::senderUser(const QString& busName) const
{
    if (senderUser_)
        return senderUser_(busName);
    QDBusConnectionInterface* daemon = connectionNamed(connectionName_).interface();
    if (!daemon)
        return {};
    const QDBusReply<uint> reply = daemon->serviceUid(busName);
    if (reply.isValid())
        return {reply.value(), false};
    return {std::nullopt, reply.error().name() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")};
}

void DistributedNotifications::deliver(const QDBusMessage& message)
{
    const SenderUser sender = senderUser(message.service());
    const bool ours = sender.user ? *sender.user == ::getuid() : sender.left;
    if (!ours)
        return;
    emit received(message.member(), objectOf(message.arguments()));
}

} // namespace pellorin
