#pragma once

// A private system bus with python-dbusmock's upower template on it: a dbus-daemon child of
// the test's own and the mock, started with DBUS_SYSTEM_BUS_ADDRESS pointing at that bus.

#include "platform/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdio>

namespace pellorin::test {

class UPowerMock {
public:
    static inline const QString service = QStringLiteral("org.freedesktop.UPower");
    static inline const QString daemonPath = QStringLiteral("/org/freedesktop/UPower");
    static inline const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

    // `withService` false gives the bare bus, for machines without the power service.
    explicit UPowerMock(const QString& connectionName, bool withService = true)
    {
        if (!bus_.isRunning())
            return;
        connection_ = bus_.connect(connectionName);
        if (withService)
            startService();
    }

    ~UPowerMock() { stopService(); }

    bool isRunning() const { return bus_.isRunning() && connection_.isConnected(); }
    QDBusConnection connection() const { return connection_; }
    const QString& address() const { return bus_.address(); }

    void startService()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus_.address());
        mock_.setProcessEnvironment(environment);
        mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock_.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                     QStringLiteral("upower")});
        // Wait on the condition: the name on the bus.
        const QDeadlineTimer deadline(20000);
        while (!connection_.interface()->isServiceRegistered(service) && !deadline.hasExpired()
               && mock_.state() != QProcess::NotRunning)
            mock_.waitForFinished(20);
    }

    void stopService()
    {
        pellorin::test::stopProcess(mock_);
    }

    bool serviceRunning() { return connection_.interface()->isServiceRegistered(service); }

    // Calls a method of the mock's control interface on `path`; returns the reply. An error
    // reply (a property the device lacks, a wrong type) is printed: the caller checks it.
    QDBusMessage control(const QString& path, const QString& method, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, mockInterface, method);
        message.setArguments(arguments);
        return checked(connection_.call(message, QDBus::Block, 10000));
    }

    static QDBusMessage checked(const QDBusMessage& reply)
    {
        if (reply.type() == QDBusMessage::ErrorMessage)
            std::fprintf(stderr, "upower mock: %s: %s\n", qPrintable(reply.errorName()),
                         qPrintable(reply.errorMessage()));
        return reply;
    }

    static bool succeeded(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

    QString addDischargingBattery(double percentage, qint64 secondsToEmpty)
    {
        const QDBusMessage reply = control(daemonPath, QStringLiteral("AddDischargingBattery"),
                                           {QStringLiteral("mock_BAT"), QStringLiteral("Mock Battery"), percentage,
                                            QVariant::fromValue(secondsToEmpty)});
        return reply.arguments().value(0).toString();
    }

    // Sets properties the device has (the mock refuses the whole call at the first it lacks).
    [[nodiscard]] bool setDeviceProperties(const QString& path, const QVariantMap& properties)
    {
        return succeeded(control(daemonPath, QStringLiteral("SetDeviceProperties"),
                                 {QVariant::fromValue(QDBusObjectPath(path)), properties}));
    }

    // Gives the device properties its template leaves out, with their first values.
    [[nodiscard]] bool addDeviceProperties(const QString& path, const QVariantMap& properties)
    {
        return succeeded(control(path, QStringLiteral("AddProperties"),
                                 {QStringLiteral("org.freedesktop.UPower.Device"), properties}));
    }

    [[nodiscard]] bool setDaemonProperty(const QString& name, const QVariant& value)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, daemonPath,
                                                              QStringLiteral("org.freedesktop.DBus.Properties"),
                                                              QStringLiteral("Set"));
        message << QStringLiteral("org.freedesktop.UPower") << name << QVariant::fromValue(QDBusVariant(value));
        return succeeded(checked(connection_.call(message, QDBus::Block, 10000)));
    }

    [[nodiscard]] bool removeDevice(const QString& path)
    {
        return succeeded(
            control(daemonPath, QStringLiteral("RemoveDevice"), {QVariant::fromValue(QDBusObjectPath(path))}));
    }

    // Gives the device a GetHistory that answers `python` (a list of (time, value, state)).
    [[nodiscard]] bool addHistory(const QString& path, const QString& python)
    {
        return succeeded(control(path, QStringLiteral("AddMethod"),
                                 {QStringLiteral("org.freedesktop.UPower.Device"), QStringLiteral("GetHistory"),
                                  QStringLiteral("suu"), QStringLiteral("a(udu)"), QStringLiteral("ret = ") + python}));
    }

private:
    PrivateBus bus_;
    QDBusConnection connection_{QString()};
    QProcess mock_;
};

} // namespace pellorin::test
