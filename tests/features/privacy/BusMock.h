/*
 * Runs a mock D-Bus service as a child process and talks to it over a client connection to the
 * same bus. Construction blocks until the service has its name on the bus or the wait runs out, so
 * a test asks isReady() before it relies on the mock. After that, call() sends control requests
 * that shape the mocked objects, and calls() reads back what the code under test asked of them.
 * LogindMock builds on this with a bus of its own and one session.
 */
#pragma once

// A python-dbusmock service on a private bus of the test's own: logind (with a session at
// .../session/auto) as if on the system bus, or any plain object.

#include "../../platform/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace pellorin::test {

class BusMock {
public:
    // The mock's control methods live on this interface, apart from the interfaces it imitates.
    static constexpr const char* mockInterface = "org.freedesktop.DBus.Mock";

    // Starts `python3 -m dbusmock` with `arguments` on `bus`, as its system or session bus.
    BusMock(PrivateBus& bus, const QString& connectionName, const QString& service, const QStringList& arguments)
        : connection_(bus.connect(connectionName))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both variables name the same private bus, so the mock lands there whether its arguments
        // pick the system or the session bus.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")}
                                                                + arguments);
        // A started process does not own its name yet, so the second wait polls the bus for up to
        // 20 seconds. It is skipped if Python fails to start.
        ready_ = process_.waitForStarted(5000) && QTest::qWaitFor([&] {
                     return connection_.interface()->isServiceRegistered(service).value();
                 }, 20000);
    }

    ~BusMock()
    {
        pellorin::test::stopProcess(process_);
    }

    bool isReady() const { return ready_; }
    QDBusConnection& connection() { return connection_; }

    [[nodiscard]] QDBusMessage call(const QString& service, const QString& path, const QString& method,
                                    const QVariantList& arguments)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(service, path, QString::fromLatin1(mockInterface), method);
        message.setArguments(arguments);
        // Blocks for at most 10 seconds. A failure or timeout comes back as an error message, so
        // the caller has to look at the reply's type.
        return connection_.call(message, QDBus::Block, 10000);
    }

    // The arguments of every call of `method` on the object, oldest first.
    QList<QVariantList> calls(const QString& service, const QString& path, const QString& method)
    {
        const QDBusMessage reply = call(service, path, QStringLiteral("GetMethodCalls"), {method});
        QList<QVariantList> result;
        // An error reply gives an empty list, the same as a method that was not called.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return result;
        // Kept const because QDBusArgument picks reading or writing by constness: on a non-const
        // one beginStructure() would start writing.
        const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            argument.beginStructure();
            quint64 time = 0;
            // Values are read strictly in order, so the time is taken out to reach the arguments
            // behind it, though it is not returned.
            argument >> time;
            QVariantList values;
            argument.beginArray();
            while (!argument.atEnd()) {
                QDBusVariant value;
                argument >> value;
                // Each argument arrives wrapped in a D-Bus variant; the caller gets the plain
                // value inside.
                values << value.variant();
            }
            argument.endArray();
            argument.endStructure();
            result << values;
        }
        argument.endArray();
        return result;
    }

private:
    QDBusConnection connection_;
    QProcess process_;
    bool ready_ = false;
};

// logind with the caller's session at /org/freedesktop/login1/session/auto.
struct LogindMock {
    static inline const QString service = QStringLiteral("org.freedesktop.login1");
    static inline const QString session = QStringLiteral("/org/freedesktop/login1/session/auto");
    static inline const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");

    // Declared before the mock, which connects to it while being constructed and is destroyed
    // first.
    PrivateBus bus;
    BusMock mock{bus, QStringLiteral("logind-mock-client"), service,
                 {QStringLiteral("--system"), QStringLiteral("--template"), QStringLiteral("logind")}};

    LogindMock()
    {
        if (!mock.isReady())
            return;
        // The id "auto" gives the session the path held in `session`. The user id is made a
        // quint32 because a plain int would travel as a signed D-Bus type.
        EXPECT_EQ(mock.call(service, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("AddSession"),
                            {QStringLiteral("auto"), QStringLiteral("seat0"), QVariant::fromValue(quint32(1000)),
                             QStringLiteral("user"), true})
                      .type(),
                  QDBusMessage::ReplyMessage);
    }

    bool isReady() const { return mock.isReady(); }

    // Replaces or adds a method of the session running python `code`.
    void sessionMethod(const QString& name, const QString& inSignature, const QString& code)
    {
        // The method is added under the session's own interface, where clients of logind call it.
        EXPECT_EQ(mock.call(service, session, QStringLiteral("AddMethod"),
                            {sessionInterface, name, inSignature, QString(), code})
                      .type(),
                  QDBusMessage::ReplyMessage);
    }

    QList<QVariantList> sessionCalls(const QString& name) { return mock.calls(service, session, name); }
};

} // namespace pellorin::test
