// The drink-water notification reaches a notification server on a private session bus (the
// mocked daemon of python3-dbusmock): one Notify per due period, with the program's arguments.

#include "features/hydration/HydrationNotifier.h"
#include "platform/DesktopNotifications.h"
#include "platform/PrivateBus.h"
#include "support/ChildProcess.h"
#include "support/StoreFixtures.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Shared by the daemon fixture and DesktopNotifications. Qt finds a connection by its name, so
// both must use the same one to reach the private bus.
constexpr auto kConnection = "hydration-notifier-test";
constexpr auto kPython = "/usr/bin/python3";

// The mocked notification daemon on the private bus.
class MockedDaemon {
public:
    // The child finds its bus through DBUS_SESSION_BUS_ADDRESS, so the address must be in its
    // environment before start(). Without it the mock would look for the user's own session bus.
    explicit MockedDaemon(PrivateBus& bus) : bus_(bus.connect(QString::fromLatin1(kConnection)))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        process_.setProcessEnvironment(environment);
        process_.start(QString::fromLatin1(kPython),
                       {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                        QStringLiteral("--template"), QStringLiteral("notification_daemon")});
    }
    // Declare the daemon after its PrivateBus, as the test does: it is then destroyed first, and
    // the process stops while the bus still exists.
    ~MockedDaemon()
    {
        pellorin::test::stopProcess(process_);
    }

    // start() does not wait for the mock, so callers poll this until the service name is taken on
    // the bus.
    bool ready() const
    {
        return bus_.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"));
    }

    // The arguments of every Notify call so far, oldest first.
    std::vector<QVariantList> notifyCalls() const
    {
        // GetMethodCalls belongs to the mock's own interface and returns the recorded calls of the
        // method named in the argument.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetMethodCalls"));
        call << QStringLiteral("Notify");
        const QDBusMessage reply = bus_.call(call);
        std::vector<QVariantList> calls;
        // An error or an empty reply gives an empty list, which a polling caller sees as no call
        // yet.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return calls;
        // a(tav): a timestamp and the call's arguments.
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        // The reads must follow the signature exactly, as each one moves the position in the
        // reply. The stamp is read only to get past it to the arguments.
        list.beginArray();
        while (!list.atEnd()) {
            quint64 stamp = 0;
            QVariantList arguments;
            list.beginStructure();
            list >> stamp;
            list.beginArray();
            while (!list.atEnd()) {
                // Each argument comes wrapped in a D-Bus variant; unwrapping it lets the test use
                // toString() or toInt() directly.
                QDBusVariant value;
                list >> value;
                arguments << value.variant();
            }
            list.endArray();
            list.endStructure();
            calls.push_back(arguments);
        }
        list.endArray();
        return calls;
    }

private:
    QDBusConnection bus_;
    QProcess process_;
};

bool mockAvailable()
{
    // The file check comes first, so Python is started only where it exists. The import exits with
    // a code other than 0 when the module is missing, and the test is then skipped.
    return QFileInfo::exists(QString::fromLatin1(kPython))
        && QProcess::execute(QString::fromLatin1(kPython), {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) == 0;
}

// A map nested in a variant arrives still packed as a QDBusArgument, so toMap() would come back
// empty; it has to be streamed out.
QVariantMap hintsOf(const QVariant& value)
{
    QVariantMap hints;
    value.value<QDBusArgument>() >> hints;
    return hints;
}

} // namespace

TEST(HydrationNotifier, AStartWhileOverdueNotifiesOnceUntilADrink)
{
    if (!mockAvailable())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    MockedDaemon daemon(bus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.ready(); }, 20000));

    // A state whose reminder fell due ten minutes ago.
    AppState state;
    const Date start = localDate(2026, 3, 1, 14, 0);
    // An interval of 2700 s, due at 13:50 while the clock starts at 14:00.
    state.hydrationTimer = {2700, start.addingSeconds(-600)};
    StoreHarness harness(state, start);
    DesktopNotifications notifications(QString::fromLatin1(kConnection));
    HydrationNotifier notifier(notifications);
    QStringList ids;
    // Set before the first tick, so that the overdue period cannot be reported without being
    // counted.
    harness.store->setHydrationDueHandler([&] { ids << notifier.post(); });

    // Both ticks fall after the due moment, and the second must not post again for the same
    // period.
    harness.clock.advance(1);
    harness.store->tick();
    harness.clock.advance(1);
    harness.store->tick();
    ASSERT_EQ(ids.size(), 1);
    EXPECT_TRUE(ids.at(0).startsWith(QStringLiteral("hydration-")));
    // The call crosses the bus to another process, so its arrival has to be waited for, unlike the
    // id above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.notifyCalls().size() == 1; }, 10000));

    const QVariantList arguments = daemon.notifyCalls().at(0);
    ASSERT_EQ(arguments.size(), 8);
    EXPECT_EQ(arguments.at(0).toString(), QStringLiteral("Pellorin"));
    // 0 replaces no earlier notification. The -1 checked last leaves the time on screen to the
    // server.
    EXPECT_EQ(arguments.at(1).toUInt(), 0u);
    EXPECT_EQ(arguments.at(2).toString(), QStringLiteral("pellorin")) << "the installed application icon";
    EXPECT_EQ(arguments.at(3).toString(), QStringLiteral("Time to drink water"));
    EXPECT_EQ(arguments.at(4).toString(), QStringLiteral("Tap the hydration card in Pellorin once you have."));
    EXPECT_TRUE(arguments.at(5).toStringList().isEmpty());
    const QVariantMap hints = hintsOf(arguments.at(6));
    EXPECT_EQ(hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("app.pellorin.Pellorin"));
    EXPECT_EQ(hints.value(QStringLiteral("urgency")).toInt(), 1);
    EXPECT_FALSE(hints.contains(QStringLiteral("sound-name")));
    EXPECT_EQ(arguments.at(7).toInt(), -1);

    // A drink starts a new period: the next due moment notifies again, with a new id.
    harness.store->logDrink();
    // Exactly one interval after the drink, so the tick lands on the due moment itself, which
    // already counts as due.
    harness.clock.advance(2700);
    harness.store->tick();
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids.at(0), ids.at(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return daemon.notifyCalls().size() == 2; }, 10000));
}

TEST(HydrationNotifier, NoBusNoServerNothingFails)
{
    // A connection that was never made: nothing is sent, and the notifier still gives an id.
    DesktopNotifications notifications(QStringLiteral("hydration-notifier-no-bus"));
    // false means that nothing could be sent, as no connection has this name.
    EXPECT_FALSE(notifications.notify({QStringLiteral("a"), QStringLiteral("b"), {}}));
    HydrationNotifier notifier(notifications);
    EXPECT_TRUE(notifier.post().startsWith(QStringLiteral("hydration-")));

    // A bus without a notification server: the call goes out and its error is dropped.
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    // Registers the connection under the name that DesktopNotifications is given next.
    bus.connect(QStringLiteral("hydration-notifier-empty-bus"));
    DesktopNotifications empty(QStringLiteral("hydration-notifier-empty-bus"));
    // true tells only that the call was sent, not that a server showed it.
    EXPECT_TRUE(empty.notify({QStringLiteral("a"), QStringLiteral("b"), {}}));
}
