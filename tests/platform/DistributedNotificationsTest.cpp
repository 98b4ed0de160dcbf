/*
 * Tests DistributedNotifications, which turns D-Bus signals of one interface into received(name,
 * object) emissions. The signals travel over a private bus: the object under test listens on the
 * connection named "dock", and other connections play the programs that send. Each test with a bus
 * calls start(), then listening() so that the subscription is in force, and attaches a spy before
 * it sends anything. Beyond the plain delivery the tests cover the check of the sender's user, the
 * order under load, and a sender that has already left.
 */
#include "platform/DistributedNotifications.h"
#include "platform/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <utility>
#include <vector>

using pellorin::DistributedNotifications;
using pellorin::test::PrivateBus;

namespace {

using Hook = std::pair<QString, std::optional<QString>>;

class DistributedNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon to run a private session bus";
        // Opened under the name the tests pass to DistributedNotifications, so start() finds a
        // live connection.
        ASSERT_TRUE(bus.connect(QStringLiteral("dock")).isConnected());
        sender = bus.connect(QStringLiteral("other program"));
        ASSERT_TRUE(sender.isConnected());
    }

    // The object path is arbitrary here, and other tests send from "/": hooks are recognised by
    // interface and member, not by path.
    void send(const QString& member, const QVariantList& arguments = {},
              const QString& interface = QStringLiteral("app.pellorin.Pellorin"))
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/some/path"), interface, member);
        signal.setArguments(arguments);
        ASSERT_TRUE(sender.send(signal));
    }

    // The bus takes a connection's match rules without answering; a call answered on the same
    // connection comes after them, so from then on the bus routes the signals sent below.
    static void listening()
    {
        // ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
        // the test as well.
        ASSERT_TRUE(QDBusConnection(QStringLiteral("dock")).interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.DBus")));
    }

    // Unpacks the recorded emissions into comparable pairs. The object stays an optional, so a
    // hook without one differs from a hook with an empty string.
    static std::vector<Hook> hooks(const QSignalSpy& spy)
    {
        std::vector<Hook> result;
        for (const QList<QVariant>& emission : spy)
            result.emplace_back(emission.at(0).toString(), emission.at(1).value<std::optional<QString>>());
        return result;
    }

    // Declared before the connection so that the bus is destroyed after it.
    PrivateBus bus;
    QDBusConnection sender{QString()};
};

TEST_F(DistributedNotificationsTest, DeliversTheSixHooksWithAStringObjectOrNone)
{
    DistributedNotifications notifications(QStringLiteral("dock"));
    ASSERT_TRUE(notifications.start());
    ASSERT_NO_FATAL_FAILURE(listening());
    QSignalSpy received(&notifications, &DistributedNotifications::received);

    const QString end = QStringLiteral("end");
    // Only a first argument that is a plain string becomes the object. The number 42, a string
    // inside a variant and a boolean give none, an empty string stays an empty string, and further
    // arguments, such as the 7 after "2.0", are ignored.
    send(QStringLiteral("PellorinOpenFlyout"), {QStringLiteral("battery")});
    send(QStringLiteral("PellorinOpenFlyout"));
    send(QStringLiteral("PellorinOpenFlyout"), {42});
    send(QStringLiteral("PellorinOpenFlyout"), {QVariant::fromValue(QDBusVariant(QStringLiteral("battery")))});
    send(QStringLiteral("PellorinOpenFlyout"), {QString()});
    send(QStringLiteral("PellorinBlur"), {QStringLiteral("clear")});
    send(QStringLiteral("PellorinUpdateAvailable"), {QStringLiteral("2.0"), 7});
    send(QStringLiteral("PellorinClipboardPreview"), {true});
    send(QStringLiteral("PellorinRevealDock"));
    // Not ours: another member of our interface, and our member on another interface.
    send(QStringLiteral("PellorinQuit"));
    send(QStringLiteral("PellorinOpenFlyout"), {QStringLiteral("clock")}, QStringLiteral("org.example.Other"));
    // Sent last, after the two foreign signals. Twelve signals go out and ten hooks are expected;
    // a foreign one let through would appear in the list ahead of this one.
    send(QStringLiteral("PellorinHideDock"), {end});

    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 10; }, kTryTimeoutMs)) << received.count();
    const std::vector<Hook> expected{
        {QStringLiteral("PellorinOpenFlyout"), QStringLiteral("battery")},
        {QStringLiteral("PellorinOpenFlyout"), std::nullopt},
        {QStringLiteral("PellorinOpenFlyout"), std::nullopt},
        {QStringLiteral("PellorinOpenFlyout"), std::nullopt},
        {QStringLiteral("PellorinOpenFlyout"), QString()},
        {QStringLiteral("PellorinBlur"), QStringLiteral("clear")},
        {QStringLiteral("PellorinUpdateAvailable"), QStringLiteral("2.0")},
        {QStringLiteral("PellorinClipboardPreview"), std::nullopt},
        {QStringLiteral("PellorinRevealDock"), std::nullopt},
        {QStringLiteral("PellorinHideDock"), end},
    };
    EXPECT_EQ(hooks(received), expected);
}

TEST_F(DistributedNotificationsTest, DropsHooksFromAnotherUserOrAnUnknownOneAndAsksOncePerSender)
{
    using SenderUser = DistributedNotifications::SenderUser;
    DistributedNotifications notifications(QStringLiteral("dock"));
    struct Sender {
        const char* connection;
        SenderUser user;
        bool heard;
    };
    // A known user must be our own, and an unknown one is dropped as long as the second field is
    // false. With that field true the hook is accepted without a user. The last entry has to be
    // one that is heard, because its final hook ends the wait below.
    const std::vector<Sender> senders{
        {"another user", {::getuid() + 1, false}, false},
        {"user unknown", {std::nullopt, false}, false},
        {"left already", {std::nullopt, true}, true},
        {"ours", {::getuid(), false}, true},
    };
    // Keyed by the unique bus name, which is what the lookup is given for a sender.
    std::map<QString, SenderUser> answers;
    std::vector<QDBusConnection> connections;
    for (const Sender& s : senders) {
        connections.push_back(bus.connect(QString::fromLatin1(s.connection)));
        ASSERT_TRUE(connections.back().isConnected());
        answers[connections.back().baseService()] = s.user;
    }
    QStringList askedAbout;
    // Replaces the question to the bus with the table above and notes each call. at() throws for a
    // name that is not in the table, so a lookup for a stranger would not pass unnoticed.
    notifications.setSenderUserLookup([&](const QString& busName) {
        askedAbout << busName;
        return answers.at(busName);
    });
    ASSERT_TRUE(notifications.start());
    ASSERT_NO_FATAL_FAILURE(listening());
    QSignalSpy received(&notifications, &DistributedNotifications::received);

    // Each sender sends the same three hooks, one sender after the other.
    std::vector<Hook> expected;
    // Four senders with three hooks each make twelve signals; two of the senders are heard, so six
    // hooks are expected.
    for (std::size_t n = 0; n < senders.size(); ++n) {
        for (const char* member : {"PellorinRevealDock", "PellorinHideDock", "PellorinBlur"}) {
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), QStringLiteral("app.pellorin.Pellorin"),
                                                             QString::fromLatin1(member));
            signal << QString::fromLatin1(senders[n].connection);
            ASSERT_TRUE(connections[n].send(signal));
            if (senders[n].heard)
                expected.push_back({QString::fromLatin1(member), QString::fromLatin1(senders[n].connection)});
        }
    }
    // The last sender's last hook ends the wait: the bus delivers one sender's signals in order,
    // and the hooks are handed on in the order they came.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == int(expected.size()); }, kTryTimeoutMs)) << received.count();
    EXPECT_EQ(hooks(received), expected);
    QStringList eachOnce;
    for (const QDBusConnection& connection : connections)
        eachOnce << connection.baseService();
    // The whole list is compared, so both a second question about a sender and a different order
    // fail. Four entries are right, although twelve signals came.
    EXPECT_EQ(askedAbout, eachOnce) << "the bus is asked once about each sender";
}

TEST_F(DistributedNotificationsTest, AFloodFromOneSenderArrivesWholeAndInOrder)
{
    // The bus itself is asked, without waiting for its answer; every hook waits for it in turn.
    DistributedNotifications notifications(QStringLiteral("dock"));
    ASSERT_TRUE(notifications.start());
    ASSERT_NO_FATAL_FAILURE(listening());
    QSignalSpy received(&notifications, &DistributedNotifications::received);

    // Enough signals that many of them can arrive while the sender's user is still being looked
    // up.
    constexpr int kHooks = 20000;
    for (int n = 0; n < kHooks; ++n)
        send(QStringLiteral("PellorinClipboardPreview"), {QString::number(n)});
    // This volume gets a minute instead of the usual timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == kHooks; }, 60000)) << received.count();
    // Samples 21 of the entries, since checking each one would add little. The first and last
    // objects, "0" and "19999", show with the count that neither end was lost or swapped.
    for (int n = 0; n < kHooks; n += 997)
        EXPECT_EQ(received.at(n).at(0).toString(), QStringLiteral("PellorinClipboardPreview"));
    EXPECT_EQ(received.first().at(1).value<std::optional<QString>>(), QStringLiteral("0"));
    EXPECT_EQ(received.last().at(1).value<std::optional<QString>>(), QString::number(kHooks - 1));
}

TEST_F(DistributedNotificationsTest, HearsASenderThatLeftRightAfterSending)
{
    DistributedNotifications notifications(QStringLiteral("dock"));
    ASSERT_TRUE(notifications.start());
    ASSERT_NO_FATAL_FAILURE(listening());
    QSignalSpy received(&notifications, &DistributedNotifications::received);

    // As dbus-send does: connect, send, leave.
    {
        // The local handle must go out of scope first, because a connection stays open as long as
        // a QDBusConnection still refers to it. disconnectFromBus below then gives up the name.
        QDBusConnection oneShot = bus.connect(QStringLiteral("one shot"));
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), QStringLiteral("app.pellorin.Pellorin"),
                                                         QStringLiteral("PellorinOpenFlyout"));
        signal << QStringLiteral("clock");
        ASSERT_TRUE(oneShot.send(signal));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("one shot"));

    // By now the sender may be gone when its user is asked for; the hook must arrive all the same.
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(hooks(received), (std::vector<Hook>{{QStringLiteral("PellorinOpenFlyout"), QStringLiteral("clock")}}));
}

TEST(DistributedNotifications, HearsNothingWithoutABus)
{
    // No connection was ever opened under this name, so start() has nothing to subscribe on and
    // reports false. The test needs no bus and therefore does without the fixture.
    DistributedNotifications notifications(QStringLiteral("no connection of this name"));
    EXPECT_FALSE(notifications.start());
}

} // namespace
