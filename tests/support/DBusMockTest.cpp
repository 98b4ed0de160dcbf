// The private buses of the test main and the dbusmock helper, through QtDBus as the program's
// own service classes use it.

#include "support/DBusMock.h"
#include "support/TestBuses.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace pellorin::test {
namespace {

// Receives one D-Bus signal as a Qt signal that QSignalSpy can watch.
class SignalRecorder : public QObject {
    Q_OBJECT
signals:
    // Carries the whole message, so a test can read the arguments out of what QSignalSpy recorded.
    void received(const QDBusMessage& message);

public slots:
    // Taking the QDBusMessage itself lets one slot serve signals of different signatures, here
    // PropertiesChanged and the "sb" signal Changed.
    void record(const QDBusMessage& message) { emit received(message); }
};

// Reads one property with a blocking Get straight over the bus, without the mock helper, so the
// tests see what a client would. An error reply gives an invalid QVariant, which converts to 0 or
// an empty string and so fails the comparisons below instead of crashing them.
QVariant property(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get.setArguments({interface, name});
    const QDBusMessage reply = bus.call(get);
    // Get answers with the value wrapped in a D-Bus variant, so it is unwrapped once before the
    // caller converts it.
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).value<QDBusVariant>().variant()
                                                      : QVariant();
}

TEST(TestBuses, PointEveryBusAtThePrograms)
{
    // Fatal, because without an address the comparisons and the connection below would have
    // nothing to work on.
    ASSERT_FALSE(systemBusAddress().isEmpty()) << "dbus-daemon is missing";
    EXPECT_EQ(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"), systemBusAddress());
    EXPECT_EQ(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), sessionBusAddress());
    EXPECT_NE(systemBusAddress(), sessionBusAddress());
    // Checked before the next statement goes through the connection's interface().
    ASSERT_TRUE(QDBusConnection::systemBus().isConnected());
    // A bus of our own: nobody but the bus itself is on it, none of the machine's services.
    const QStringList names = QDBusConnection::systemBus().interface()->registeredServiceNames().value();
    EXPECT_FALSE(names.contains(QStringLiteral("org.freedesktop.UPower")));
    EXPECT_FALSE(names.contains(QStringLiteral("org.freedesktop.login1")));
}

TEST(DBusMock, UpowerBatteryReadsThroughQtDBus)
{
    DBusMock upower;
    ASSERT_TRUE(upower.startTemplate(QStringLiteral("upower"))) << upower.errorString().toStdString();
    // The reply carries the new battery's object path, which the later reads and the signal
    // subscription need. The qint64 keeps the time a 64-bit integer in the argument list, where a
    // bare 3600 would be an int.
    const QDBusMessage added =
        upower.call(upower.path(), DBusMock::kMockInterface, QStringLiteral("AddDischargingBattery"),
                    {QStringLiteral("mock_BAT"), QStringLiteral("Mock Battery"), 42.0, qint64(3600)});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    const QString battery = added.arguments().value(0).toString();
    const QString device = QStringLiteral("org.freedesktop.UPower.Device");
    QDBusConnection bus = QDBusConnection::systemBus();

    // What a power-source reader does: enumerate the devices, then read the battery's properties.
    const QDBusMessage enumerated = bus.call(QDBusMessage::createMethodCall(
        upower.name(), upower.path(), upower.interface(), QStringLiteral("EnumerateDevices")));
    ASSERT_EQ(enumerated.type(), QDBusMessage::ReplyMessage) << enumerated.errorMessage().toStdString();
    // An array of object paths arrives still marshalled, so qdbus_cast unpacks it. The battery's
    // path came back as a plain string and is wrapped to compare with the list's entries.
    EXPECT_TRUE(qdbus_cast<QList<QDBusObjectPath>>(enumerated.arguments().value(0)).contains(QDBusObjectPath(battery)));
    EXPECT_DOUBLE_EQ(property(bus, upower.name(), battery, device, QStringLiteral("Percentage")).toDouble(), 42.0);
    EXPECT_EQ(property(bus, upower.name(), battery, device, QStringLiteral("Type")).toUInt(), 2u);
    EXPECT_EQ(property(bus, upower.name(), battery, device, QStringLiteral("TimeToEmpty")).toLongLong(), 3600);

    // A change comes as PropertiesChanged.
    SignalRecorder recorder;
    // Subscribed before the update, since D-Bus does not repeat a signal for late listeners. The
    // slot is named as text, so its signature has to match the one moc recorded for
    // SignalRecorder.
    ASSERT_TRUE(bus.connect(upower.name(), battery, QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("PropertiesChanged"), &recorder, SLOT(record(QDBusMessage))));
    QSignalSpy changed(&recorder, &SignalRecorder::received);
    ASSERT_TRUE(upower.updateProperties(device, {{QStringLiteral("Percentage"), 41.5}}, battery))
        << upower.errorString().toStdString();
    // Runs the event loop, through which the signal is delivered, and returns at the first one;
    // the 10 seconds are only the upper limit.
    ASSERT_TRUE(changed.wait(10000));
    // The first first() picks the earliest emission, the second its only argument, the recorded
    // message.
    const QDBusMessage signal = changed.first().first().value<QDBusMessage>();
    EXPECT_EQ(signal.arguments().value(0).toString(), device);
    // The second argument of PropertiesChanged maps the changed names to their new values, here
    // Percentage to 41.5.
    EXPECT_DOUBLE_EQ(qdbus_cast<QVariantMap>(signal.arguments().value(1)).value(QStringLiteral("Percentage")).toDouble(),
                     41.5);
    // Read again to show that the stored value moved from 42 to 41.5 too, not just that a signal
    // was sent.
    EXPECT_DOUBLE_EQ(property(bus, upower.name(), battery, device, QStringLiteral("Percentage")).toDouble(), 41.5);

    // The call log of the main object.
    EXPECT_EQ(upower.callsOf(QStringLiteral("EnumerateDevices")).size(), 1);
    ASSERT_TRUE(upower.clearCalls());
    EXPECT_TRUE(upower.calls().isEmpty());
}

TEST(DBusMock, EveryKnownTemplateTakesItsNameOnItsBus)
{
    // The flag tells on which bus the template's name is expected: true for the system bus, false
    // for the session bus.
    const struct {
        const char* name;
        bool system;
    } templates[] = {{"upower", true}, {"networkmanager", true}, {"logind", true}, {"timedated", true},
                     {"notification_daemon", false}};
    for (const auto& known : templates) {
        SCOPED_TRACE(known.name);
        // A new mock for each round, so that no template inherits state from the one before.
        DBusMock mock;
        ASSERT_TRUE(mock.startTemplate(QString::fromLatin1(known.name))) << mock.errorString().toStdString();
        const QDBusConnection bus = known.system ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
        EXPECT_TRUE(bus.interface()->isServiceRegistered(mock.name()).value());
        EXPECT_TRUE(mock.clearCalls()) << mock.errorString().toStdString();
    }
    // A name without a template has to come back as false rather than as a started mock.
    DBusMock unknown;
    EXPECT_FALSE(unknown.startTemplate(QStringLiteral("no_such_template")));
}

TEST(DBusMock, HandAddedObjectsAnswerLogAndSignal)
{
    const QString service = QStringLiteral("org.example.Mocked");
    const QString interface = QStringLiteral("org.example.Mocked");
    DBusMock mock;
    ASSERT_TRUE(mock.start(MockBus::Session, service, QStringLiteral("/org/example/Mocked"), interface))
        << mock.errorString().toStdString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.interface()->isServiceRegistered(service).value());

    // Takes one int and returns one int; the Python body leaves its answer in ret, so an argument
    // of 21 gives 42.
    ASSERT_TRUE(mock.addMethod(interface, QStringLiteral("Double"), QStringLiteral("i"), QStringLiteral("i"),
                               QStringLiteral("ret = args[0] * 2")))
        << mock.errorString().toStdString();
    // The path is left empty, as it was when the method was added, and the call is expected to
    // reach that same object.
    const QDBusMessage doubled = mock.call({}, interface, QStringLiteral("Double"), {21});
    ASSERT_EQ(doubled.type(), QDBusMessage::ReplyMessage) << doubled.errorMessage().toStdString();
    EXPECT_EQ(doubled.arguments().value(0).toInt(), 42);
    const QList<MockCall> calls = mock.calls();
    // Exactly one entry, so adding the method must not count as a call. Fatal because calls[0] is
    // read next.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].method, QStringLiteral("Double"));
    EXPECT_EQ(calls[0].arguments.value(0).toInt(), 21);

    // A second object with a property and a method of its own.
    const QString child = QStringLiteral("/org/example/Mocked/Child");
    // The method's entry lists its name, input signature, output signature and Python body; Hello
    // takes nothing and returns a string.
    ASSERT_TRUE(mock.addObject(child, interface, {{QStringLiteral("Name"), QStringLiteral("child")}},
                               {{QStringLiteral("Hello"), {}, QStringLiteral("s"), QStringLiteral("ret = 'hi'")}}))
        << mock.errorString().toStdString();
    EXPECT_EQ(property(bus, service, child, interface, QStringLiteral("Name")).toString(), QStringLiteral("child"));
    EXPECT_EQ(mock.call(child, interface, QStringLiteral("Hello")).arguments().value(0).toString(),
              QStringLiteral("hi"));
    // Counts only the calls that reached the child's path.
    EXPECT_EQ(mock.callsOf(QStringLiteral("Hello"), child).size(), 1);

    SignalRecorder recorder;
    ASSERT_TRUE(bus.connect(service, mock.path(), interface, QStringLiteral("Changed"), &recorder,
                            SLOT(record(QDBusMessage))));
    QSignalSpy received(&recorder, &SignalRecorder::received);
    // The signature "sb" matches the two values in order, a string and a boolean.
    ASSERT_TRUE(mock.emitSignal(interface, QStringLiteral("Changed"), QStringLiteral("sb"),
                                {QStringLiteral("now"), true}))
        << mock.errorString().toStdString();
    ASSERT_TRUE(received.wait(10000));
    const QVariantList arguments = received.first().first().value<QDBusMessage>().arguments();
    EXPECT_EQ(arguments.value(0).toString(), QStringLiteral("now"));
    EXPECT_EQ(arguments.value(1).toBool(), true);

    // A mock refuses what it does not know, and says why.
    EXPECT_FALSE(mock.updateProperties(interface, {{QStringLiteral("Missing"), 1}}, child));
    EXPECT_FALSE(mock.errorString().isEmpty());

    mock.stop();
    // The name's release may show on the bus only after stop() returns, so the registration is
    // polled for up to 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bus.interface()->isServiceRegistered(service).value(); }, 10000));
}

} // namespace
} // namespace pellorin::test

#include "DBusMockTest.moc"
