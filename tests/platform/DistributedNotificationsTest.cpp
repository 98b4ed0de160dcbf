#include "platform/DistributedNotifications.h"
#include "platform/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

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
        ASSERT_TRUE(bus.connect(QStringLiteral("dock")).isConnected());
        sender = bus.connect(QStringLiteral("other program"));
        ASSERT_TRUE(sender.isConnected());
    }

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
        ASSERT_TRUE(QDBusConnection(QStringLiteral("dock")).interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.DBus")));
    }

    static std::vector<Hook> hooks(const QSignalSpy& spy)
    {
        std::vector<Hook> result;
        for (const QList<QVariant>& emission : spy)
            result.emplace_back(emission.at(0).toString(), emission.at(1).value<std::optional<QString>>());
        return result;
    }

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
    send(QStringLiteral("PellorinHideDock"), {end});

    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 10; }, 5000)) << received.count();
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

TEST_F(DistributedNotificationsTest, DropsHooksFromAnotherUserOrAnUnknownOne)
{
    using SenderUser = DistributedNotifications::SenderUser;
    DistributedNotifications notifications(QStringLiteral("dock"));
    // The bus's answers for the signals below, in the order they arrive.
    const std::vector<SenderUser> answers{
        {::getuid() + 1, false}, // another user
        {std::nullopt, false},   // the bus cannot tell
        {std::nullopt, true},    // the sender has left already
        {::getuid(), false},     // ours
    };
    QStringList askedAbout;
    notifications.setSenderUserLookup([&](const QString& busName) {
        askedAbout << busName;
        return answers.at(askedAbout.size() - 1);
    });
    ASSERT_TRUE(notifications.start());
    ASSERT_NO_FATAL_FAILURE(listening());
    QSignalSpy received(&notifications, &DistributedNotifications::received);

    send(QStringLiteral("PellorinOpenFlyout"), {QStringLiteral("battery")});
    send(QStringLiteral("PellorinRevealDock"));
    send(QStringLiteral("PellorinHideDock"));
    send(QStringLiteral("PellorinBlur"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return askedAbout.size() == 4; }, 5000)) << askedAbout.size();
    EXPECT_EQ(askedAbout, QStringList(4, sender.baseService()));
    const std::vector<Hook> expected{{QStringLiteral("PellorinHideDock"), std::nullopt},
                                     {QStringLiteral("PellorinBlur"), std::nullopt}};
    EXPECT_EQ(hooks(received), expected);
}

TEST_F(DistributedNotificationsTest, HearsASenderThatLeftRightAfterSending)
{
    DistributedNotifications notifications(QStringLiteral("dock"));
    ASSERT_TRUE(notifications.start());
    ASSERT_NO_FATAL_FAILURE(listening());
    QSignalSpy received(&notifications, &DistributedNotifications::received);

    // As dbus-send does: connect, send, leave.
    {
        QDBusConnection oneShot = bus.connect(QStringLiteral("one shot"));
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), QStringLiteral("app.pellorin.Pellorin"),
                                                         QStringLiteral("PellorinOpenFlyout"));
        signal << QStringLiteral("clock");
        ASSERT_TRUE(oneShot.send(signal));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("one shot"));

    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(hooks(received), (std::vector<Hook>{{QStringLiteral("PellorinOpenFlyout"), QStringLiteral("clock")}}));
}

TEST(DistributedNotifications, HearsNothingWithoutABus)
{
    DistributedNotifications notifications(QStringLiteral("no connection of this name"));
    EXPECT_FALSE(notifications.start());
}

} // namespace
