/*
 * Answers NetworkManager's requests for secrets during a join, always with an error and never with
 * a secret. start() exports the object before it registers the agent, so that the object can be
 * reached once NetworkManager knows of it; GetSecrets() then compares the requested profile with
 * the stored one to choose the error. stop() withdraws the registration but leaves the object
 * exported until destruction, ready for the next join.
 */
#include "platform/NetworkManagerSecretAgent.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>

namespace pellorin {

namespace {

const QString kAgentNM = QStringLiteral("org.freedesktop.NetworkManager");
const QString kAgentManagerPath = QStringLiteral("/org/freedesktop/NetworkManager/AgentManager");
const QString kAgentManager = QStringLiteral("org.freedesktop.NetworkManager.AgentManager");

} // namespace

NetworkManagerSecretAgent::NetworkManagerSecretAgent(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus))
{
    // The slots that take this map can be called over D-Bus only once its type is registered.
    qDBusRegisterMetaType<NMConnectionSettings>();
}

NetworkManagerSecretAgent::~NetworkManagerSecretAgent()
{
    stop();
    if (exported_)
        bus_.unregisterObject(objectPath);
}

void NetworkManagerSecretAgent::start(const QString& connection)
{
    // Stored before the early returns, so that start() on an agent already registered still
    // switches the profile it answers for.
    connection_ = connection;
    if (!bus_.isConnected())
        return;
    if (!exported_)
        exported_ = bus_.registerObject(objectPath, this, QDBusConnection::ExportAllSlots);
    if (registered_)
        return;
    QDBusMessage message =
        QDBusMessage::createMethodCall(kAgentNM, kAgentManagerPath, kAgentManager, QStringLiteral("Register"));
    message.setArguments({identifier});
    bus_.asyncCall(message);
    registered_ = true;
}

void NetworkManagerSecretAgent::stop()
{
    if (!registered_)
        return;
    registered_ = false;
    connection_.clear();
    bus_.asyncCall(
        QDBusMessage::createMethodCall(kAgentNM, kAgentManagerPath, kAgentManager, QStringLiteral("Unregister")));
}

NMConnectionSettings NetworkManagerSecretAgent::GetSecrets(const NMConnectionSettings&, const QDBusObjectPath& path,
                                                           const QString&, const QStringList&, uint)
{
    const bool ours = !connection_.isEmpty() && path.path() == connection_;
    sendErrorReply(ours ? QStringLiteral("org.freedesktop.NetworkManager.SecretAgent.UserCanceled")
                        : QStringLiteral("org.freedesktop.NetworkManager.SecretAgent.NoSecrets"),
                   ours ? QStringLiteral("The join was given up.") : QStringLiteral("No secrets here."));
    // The error reply has already been sent, so QtDBus does not send this empty map.
    return {};
}

void NetworkManagerSecretAgent::CancelGetSecrets(const QDBusObjectPath&, const QString&) {}

// Nothing is ever kept here.
void NetworkManagerSecretAgent::SaveSecrets(const NMConnectionSettings&, const QDBusObjectPath&) {}

void NetworkManagerSecretAgent::DeleteSecrets(const NMConnectionSettings&, const QDBusObjectPath&) {}

} // namespace pellorin
