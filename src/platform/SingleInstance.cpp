#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTimer>
#include <QDBusReply>
#include <QLoggingCategory>

#include <unistd.h>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(instanceLog, "shell", QtInfoMsg)

// A running instance answers at once; one that takes longer than this is stuck.
constexpr int kForwardTimeoutMs = 10000;

QDBusConnection instanceConnection(const QString& name)
{
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

} // namespace

// The object a later launch calls. Its only method hands the command line to the
// SingleInstance that made it.
class SingleInstanceEndpoint : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.pellorin.Pellorin")

public:
    explicit SingleInstanceEndpoint(SingleInstance* owner)
        : QObject(owner)
        , owner_(owner)
    {
    }

public slots:
    Q_SCRIPTABLE void HandleCommandLine(const QStringList& arguments, const QDBusMessage& message)
    {
        if (!owner_->acceptsCaller(message.service())) {
            message.setDelayedReply(true);
            instanceConnection(owner_->connectionName_)
                .send(message.createErrorReply(QDBusError::AccessDenied,
                                               QStringLiteral("Only the user running Pellorin may call it")));
            return;
        }
        // The caller gets its answer before anything acts on the command line.
        QMetaObject::invokeMethod(
            owner_, [owner = owner_, arguments] { emit owner->commandLineReceived(arguments); },
            Qt::QueuedConnection);
    }

private:
    SingleInstance* owner_;
};

SingleInstance::SingleInstance(QString connectionName, QObject* parent)
    : QObject(parent)
    , connectionName_(std::move(connectionName))
{
}

SingleInstance::~SingleInstance()
{
    if (role_ != Role::primary)
        return;
    QDBusConnection bus = instanceConnection(connectionName_);
    if (!bus.isConnected())
        return;
    bus.unregisterObject(QString::fromLatin1(objectPath));
    if (QDBusConnectionInterface* daemon = bus.interface())
        daemon->unregisterService(QString::fromLatin1(serviceName));
}

void SingleInstance::release(std::function<void()> released)
{
    QDBusConnection bus = instanceConnection(connectionName_);
    if (role_ != Role::primary || !bus.isConnected()) {
        role_ = Role::alone;
        QTimer::singleShot(0, this, std::move(released));
        return;
    }
    role_ = Role::alone;
    bus.unregisterObject(QString::fromLatin1(objectPath));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"));
    call << QString::fromLatin1(serviceName);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, released = std::move(released)] {
        watcher->deleteLater();
        released();
    });
}

SingleInstance::Role SingleInstance::start(const QStringList& arguments)
{
    QDBusConnection bus = instanceConnection(connectionName_);
    QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (!daemon) {
        qCWarning(instanceLog, "No session bus: running without the single-instance check");
        return role_ = Role::alone;
    }

    // The object exists before the name, so a launch that finds the name can always call it.
    auto* endpoint = new SingleInstanceEndpoint(this);
    if (!bus.registerObject(QString::fromLatin1(objectPath), endpoint, QDBusConnection::ExportScriptableSlots)) {
        qCWarning(instanceLog, "Could not serve %s on the session bus: running without the single-instance check",
                  objectPath);
        delete endpoint;
        return role_ = Role::alone;
    }

    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = daemon->registerService(
        QString::fromLatin1(serviceName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        endpoint_ = endpoint;
        return role_ = Role::primary;
    }

    bus.unregisterObject(QString::fromLatin1(objectPath));
    delete endpoint;
    if (!reply.isValid()) {
        qCWarning(instanceLog, "Could not take the name %s (%s): running without the single-instance check", serviceName,
                  qUtf8Printable(reply.error().message()));
        return role_ = Role::alone;
    }
    // Another instance took the name since; one that let it go again in the meantime is a
    // holder that did not take the command line.
    return role_ = handOverToRunning(arguments, connectionName_.isEmpty() ? bus.name() : connectionName_)
                       .value_or(Role::forwardFailed);
}

std::optional<SingleInstance::Role> SingleInstance::handOverToRunning(const QStringList& arguments,
                                                                   const QString& connectionName)
{
    // A connection of its own, made and closed here: the session bus connection Qt shares is
    // made once the application object exists, which it does not yet.
    const QString ownName = QStringLiteral("pellorin-hand-over");
    std::optional<Role> role;
    {
        const QDBusConnection bus = connectionName.isEmpty()
                                        ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, ownName)
                                        : QDBusConnection(connectionName);
        if (bus.isConnected()) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
                                               QString::fromLatin1(interfaceName), QString::fromLatin1(methodName));
            call << arguments;
            // Pellorin is started by launching it, never by the bus: without a holder the call
            // fails at once.
            call.setAutoStartService(false);
            // With an application object the wait runs its event loop, so an instance living in
            // this same process can answer.
            const QDBus::CallMode mode = QCoreApplication::instance() ? QDBus::BlockWithGui : QDBus::Block;
            const QDBusMessage reply = bus.call(call, mode, kForwardTimeoutMs);
            if (reply.type() == QDBusMessage::ReplyMessage) {
                role = Role::forwarded;
            } else if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") &&
                       reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")) {
                qCWarning(instanceLog, "Pellorin is already running but did not take the command line: %s",
                          qUtf8Printable(reply.errorMessage()));
                role = Role::forwardFailed;
            }
        }
    }
    if (connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(ownName);
    return role;
}

bool SingleInstance::acceptsCaller(const QString& sender) const
{
    std::optional<uint> user;
    if (callerUser_) {
        user = callerUser_(sender);
    } else if (QDBusConnectionInterface* daemon = instanceConnection(connectionName_).interface()) {
        const QDBusReply<uint> reply = daemon->serviceUid(sender);
        if (reply.isValid())
            user = reply.value();
    }
    return user && *user == ::getuid();
}

} // namespace pellorin

#include "SingleInstance.moc"
