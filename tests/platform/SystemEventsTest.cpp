/*
 * Drives SystemEvents from outside and counts its signals for waking, midnight and time zone
 * changes. Two tests start a python-dbusmock template on a private bus, wait for its name, point
 * DBUS_SYSTEM_BUS_ADDRESS at that bus and only then build SystemEvents; commands go to the mock
 * over a separate driver connection. The other two use a temporary localtime file and a shifted
 * clock instead. The spies are attached before the first change, because a spy records nothing
 * emitted earlier.
 */
#include "platform/SystemBus.h"
#include "platform/SystemEvents.h"
#include "platform/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

using pellorin::SystemEvents;
using pellorin::test::PrivateBus;

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kTimedate = QStringLiteral("org.freedesktop.timedate1");

// Points DBUS_SYSTEM_BUS_ADDRESS at an address for one test.
class SystemBusAddress {
public:
    // Made before SystemEvents in each test, so the address is in place when the events are built;
    // locals are destroyed in reverse, so it also outlasts them.
    explicit SystemBusAddress(const QString& address)
    {
        // `saved_` stays empty when the variable was not set, so the destructor can tell removing
        // it from restoring an empty value.
        if (qEnvironmentVariableIsSet(kVariable))
            saved_ = qgetenv(kVariable);
        qputenv(kVariable, address.toUtf8());
    }
    ~SystemBusAddress() { saved_ ? qputenv(kVariable, *saved_) : qunsetenv(kVariable); }
    SystemBusAddress(const SystemBusAddress&) = delete;
    SystemBusAddress& operator=(const SystemBusAddress&) = delete;

private:
    static constexpr const char* kVariable = "DBUS_SYSTEM_BUS_ADDRESS";
    std::optional<QByteArray> saved_;
};

// python-dbusmock serving one of its templates on the private bus, stopped with the test.
class TemplateMock {
public:
    TemplateMock(const PrivateBus& bus, const QString& templateName)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set in the child's environment alone: the mock starts before the test changes its own
        // variable.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The system's Python, where the distribution installs python-dbusmock.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
        process_.start(python, {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                                                    QStringLiteral("--system"), QStringLiteral("--template"),
                                                    templateName});
    }
    ~TemplateMock()
    {
        pellorin::test::stopProcess(process_);
    }
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }

    TemplateMock(const TemplateMock&) = delete;
    TemplateMock& operator=(const TemplateMock&) = delete;

private:
    QProcess process_;
};

// Waits up to 10 seconds for the name, but ends early when the mock exits, as it does without the
// dbusmock module. The predicate is true in that case too, so isRunning() is asked again to turn
// it into a failure.
bool waitForName(const QDBusConnection& connection, const QString& name, const TemplateMock& mock)
{
    return QTest::qWaitFor(
        [&] { return !mock.isRunning() || connection.interface()->isServiceRegistered(name).value(); }, 10000)
        && mock.isRunning();
}

class SystemEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon to run a private system bus";
        driver = bus.connect(QStringLiteral("driver"));
        ASSERT_TRUE(driver.isConnected());
    }

    // A call that returns once the bus has handled everything the events' connection sent
    // before it (its signal subscriptions).
    static void roundTrip() { pellorin::systemBus().interface()->isServiceRegistered(kLogin); }

    PrivateBus bus;
    // A disconnected handle until SetUp() assigns the real connection, as QDBusConnection has no
    // default constructor.
    QDBusConnection driver{QString()};
};

TEST_F(SystemEventsTest, WakeFromSleepAndTheDayItFinds)
{
    TemplateMock logind(bus, QStringLiteral("logind"));
    ASSERT_TRUE(waitForName(driver, kLogin, logind));

    QDateTime now(QDate(2026, 3, 2), QTime(12, 0));
    const SystemBusAddress address(bus.address());
    // The clock reads `now` by reference, so assigning to it below moves the time the events see.
    SystemEvents events({std::nullopt, [&] { return now; }, QString()});
    QSignalSpy woke(&events, &SystemEvents::wokeFromSleep);
    QSignalSpy midnight(&events, &SystemEvents::midnightPassed);
    // A signal emitted before the subscription reaches the bus would be lost.
    roundTrip();

    // The mock emits the signal under logind's name: true announces sleep, false the return from
    // it. `b` is the D-Bus type of the one boolean argument.
    const auto prepareForSleep = [&](bool start) {
        QDBusMessage emitSignal = QDBusMessage::createMethodCall(kLogin, QStringLiteral("/org/freedesktop/login1"),
                                                                 QStringLiteral("org.freedesktop.DBus.Mock"),
                                                                 QStringLiteral("EmitSignal"));
        emitSignal << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep")
                   << QStringLiteral("b") << QVariantList{QVariant(start)};
        const QDBusMessage reply = driver.call(emitSignal);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    };

    // Going to sleep is not reported; waking the same day reports the wake alone.
    prepareForSleep(true);
    prepareForSleep(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return woke.count() == 1; }, kTryTimeoutMs));
    EXPECT_EQ(midnight.count(), 0);

    // Asleep over midnight: the wake finds the new day.
    now = QDateTime(QDate(2026, 3, 3), QTime(7, 30));
    // The clock already stands at 07:30 on 3 March, one midnight after the last wake, when the
    // signals go out.
    prepareForSleep(true);
    prepareForSleep(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return woke.count() == 2; }, kTryTimeoutMs));
    // No further wait: midnightPassed has to be out by the time the wake is seen.
    EXPECT_EQ(midnight.count(), 1);
}

TEST_F(SystemEventsTest, TimeZoneFromTimedate)
{
    TemplateMock timedated(bus, QStringLiteral("timedated"));
    ASSERT_TRUE(waitForName(driver, kTimedate, timedated));

    const SystemBusAddress address(bus.address());
    SystemEvents events({std::nullopt, {}, QString()});
    QSignalSpy zone(&events, &SystemEvents::timeZoneChanged);
    roundTrip();

    QDBusMessage setTimezone = QDBusMessage::createMethodCall(kTimedate, QStringLiteral("/org/freedesktop/timedate1"),
                                                              kTimedate, QStringLiteral("SetTimezone"));
    setTimezone << QStringLiteral("Europe/Berlin") << false;
    const QDBusMessage reply = driver.call(setTimezone);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The reply confirms only the call; the change reaches the events over their own connection,
    // while qWaitFor() runs the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return zone.count() == 1; }, kTryTimeoutMs));
}

TEST_F(SystemEventsTest, TimeZoneFromTheLocaltimeFile)
{
    QTemporaryDir etc;
    ASSERT_TRUE(etc.isValid());
    const QDir folder(etc.path());
    for (const char* name : {"Berlin", "Tokyo"}) {
        QFile zoneFile(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(zoneFile.open(QIODevice::WriteOnly));
        zoneFile.write(name);
    }
    const QString localtime = folder.filePath(QStringLiteral("localtime"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("Berlin")), localtime));

    // No mock runs on this bus, so the zone changes counted below come from the file.
    const SystemBusAddress address(bus.address());
    SystemEvents events({std::nullopt, {}, localtime});
    QSignalSpy zone(&events, &SystemEvents::timeZoneChanged);

    // As the system replaces the link: a new link renamed over the old one.
    const QString fresh = folder.filePath(QStringLiteral("localtime.new"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("Tokyo")), fresh));
    // std::rename() swaps the link in one step, where QFile::rename() would refuse an existing
    // target.
    ASSERT_EQ(std::rename(fresh.toLocal8Bit().constData(), localtime.toLocal8Bit().constData()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zone.count() == 1; }, kTryTimeoutMs));

    // A copy in place of the link, then rewritten.
    ASSERT_TRUE(QFile::remove(localtime));
    // QFile::copy() does not overwrite, hence the removal first. Removing and copying together are
    // expected to raise the count by one, from 1 to 2.
    ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("Berlin")), localtime));
    ASSERT_TRUE(QTest::qWaitFor([&] { return zone.count() == 2; }, kTryTimeoutMs));
    QFile copy(localtime);
    // Opening cuts the same file to 0 bytes, and close() flushes the 13 new ones; this too is to
    // count once, from 2 to 3.
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write("Europe/Lisbon");
    copy.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return zone.count() == 3; }, kTryTimeoutMs));
}

TEST_F(SystemEventsTest, MidnightWithoutASystemBus)
{
    // Nothing listens at this path, so the connection fails and midnight has to come from the
    // clock alone.
    const SystemBusAddress address(QStringLiteral("unix:path=/nonexistent/pellorin-system-bus"));
    ASSERT_FALSE(pellorin::systemBus().isConnected());

    // A clock running at the real pace from a quarter of a second before midnight.
    const QDateTime start(QDate::currentDate(), QTime(23, 59, 59, 750));
    // At 15:00:00.000 the offset is 32,399,750 ms: the shifted clock starts at 23:59:59.750 and
    // passes midnight 250 ms later.
    const qint64 offset = QDateTime::currentDateTime().msecsTo(start);
    SystemEvents events({std::nullopt, [offset] { return QDateTime::currentDateTime().addMSecs(offset); }, QString()});
    QSignalSpy midnight(&events, &SystemEvents::midnightPassed);
    QSignalSpy woke(&events, &SystemEvents::wokeFromSleep);
    ASSERT_TRUE(QTest::qWaitFor([&] { return midnight.count() == 1; }, kTryTimeoutMs));
    EXPECT_EQ(woke.count(), 0);
}

} // namespace
