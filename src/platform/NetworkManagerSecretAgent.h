#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A NetworkManager connection profile: settings by group (a{sa{sv}}).
using NMConnectionSettings = QMap<QString, QVariantMap>;
Q_DECLARE_METATYPE(NMConnectionSettings)

namespace pellorin {

// Our own NetworkManager secret agent, registered only while one of our joins runs. NM asks
// the agent of the process that started an activation first; a wrong password would otherwise
// reach the desktop's agent and open its dialog. This agent never gives a secret: for the
// profile the running join created it answers UserCanceled (which ends the request without
// asking any other agent), for anything else NoSecrets.
class NetworkManagerSecretAgent final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.SecretAgent")

public:
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/NetworkManager/SecretAgent");
    static inline const QString identifier = QStringLiteral("app.pellorin.Pellorin");

    explicit NetworkManagerSecretAgent(QDBusConnection bus, QObject* parent = nullptr);
    ~NetworkManagerSecretAgent() override;

    // Registers with NM's agent manager for a join of the profile `connection` (may be empty
    // until the profile is known); asynchronous.
    void start(const QString& connection);
    void setConnection(const QString& connection) { connection_ = connection; }
    // The profile of the join it answers for; empty until the join's profile is known.
    const QString& connection() const { return connection_; }
    // Unregisters.
    void stop();
    bool isRegistered() const { return registered_; }

public slots:
    // The agent's methods, as NM calls them.
    NMConnectionSettings GetSecrets(const NMConnectionSettings& connection, const QDBusObjectPath& path,
                                    const QString& setting, const QStringList& hints, uint flags);
    void CancelGetSecrets(const QDBusObjectPath& path, const QString& setting);
    void SaveSecrets(const NMConnectionSettings& connection, const QDBusObjectPath& path);
    void DeleteSecrets(const NMConnectionSettings& connection, const QDBusObjectPath& path);

private:
    QDBusConnection bus_;
    QString connection_;
    bool exported_ = false;
    bool registered_ = false;
};

} // namespace pellorin
