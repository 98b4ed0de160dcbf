/*
 * Plays several launches of the program in one process: SingleInstance objects work over named
 * connections to a private session bus, which settles who holds the name. start() gives the holder
 * the role primary and lets a later launch forward its command line, which comes out of the
 * primary as commandLineReceived. The primary lives in the test's own thread, so the tests run the
 * event loop before they rely on a signal count.
 */
#include "platform/PrivateBus.h"
#include "platform/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using pellorin::SingleInstance;
using pellorin::test::PrivateBus;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon to run a private session bus";
        // Bus names belong to connections, so a rival launch needs a second one; the tests later
        // reach both through QDBusConnection by these names.
        ASSERT_TRUE(bus.connect(QStringLiteral("first")).isConnected());
        ASSERT_TRUE(bus.connect(QStringLiteral("second")).isConnected());
    }

    PrivateBus bus;
};

TEST_F(SingleInstanceTest, ALaterLaunchHandsItsCommandLineToTheFirst)
{
    SingleInstance first(QStringLiteral("first"));
    ASSERT_EQ(first.start({QStringLiteral("/usr/bin/pellorin")}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::commandLineReceived);

    const QStringList relaunch{QStringLiteral("/usr/bin/pellorin"), QStringLiteral("--open-settings"),
                               QStringLiteral("--open-flyout=battery")};
    SingleInstance second(QStringLiteral("second"));
    EXPECT_EQ(second.start(relaunch), SingleInstance::Role::forwarded);

    // The signal may already have come while start() ran, and wait() sees only what arrives after
    // it is called, so the count is checked first.
    ASSERT_TRUE(received.count() == 1 || received.wait(5000));
    // takeFirst() empties the spy again, so that the same count of 1 serves the next hand-over.
    EXPECT_EQ(received.takeFirst().at(0).toStringList(), relaunch);

    // A plain relaunch arrives as just the program path.
    SingleInstance third(QStringLiteral("second"));
    EXPECT_EQ(third.start({QStringLiteral("pellorin")}), SingleInstance::Role::forwarded);
    ASSERT_TRUE(received.count() == 1 || received.wait(5000));
    EXPECT_EQ(received.takeFirst().at(0).toStringList(), QStringList{QStringLiteral("pellorin")});

    // The early hand-over, made before a launch builds anything, delivers the same way.
    EXPECT_EQ(SingleInstance::handOverToRunning(relaunch, QStringLiteral("second")), SingleInstance::Role::forwarded);
    ASSERT_TRUE(received.count() == 1 || received.wait(5000));
    EXPECT_EQ(received.takeFirst().at(0).toStringList(), relaunch);
}

TEST_F(SingleInstanceTest, TheEarlyHandOverWithoutAnInstanceTakesNothing)
{
    // No holder: the launch goes on to take the name itself.
    EXPECT_EQ(SingleInstance::handOverToRunning({QStringLiteral("pellorin")}, QStringLiteral("second")), std::nullopt);
    EXPECT_FALSE(QDBusConnection(QStringLiteral("second"))
                     .interface()
                     ->isServiceRegistered(QString::fromLatin1(SingleInstance::serviceName)));
    SingleInstance first(QStringLiteral("first"));
    // With a holder in place, the nullopt below comes from the unopened connection and not from a
    // free name.
    EXPECT_EQ(first.start({}), SingleInstance::Role::primary);
    // Without a bus there is nothing to hand over to either.
    EXPECT_EQ(SingleInstance::handOverToRunning({QStringLiteral("pellorin")}, QStringLiteral("no connection of this name")),
              std::nullopt);
}

TEST_F(SingleInstanceTest, TheNameIsFreeAgainOnceTheFirstIsGone)
{
    {
        // The connection stays open after this block, so the name has to be given up with the
        // object, not by a disconnect.
        SingleInstance first(QStringLiteral("first"));
        ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    }
    SingleInstance next(QStringLiteral("second"));
    EXPECT_EQ(next.start({}), SingleInstance::Role::primary);
}

TEST_F(SingleInstanceTest, AReleasedNameGoesToTheNextLaunch)
{
    SingleInstance first(QStringLiteral("first"));
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    bool released = false;
    first.release([&] { released = true; });
    EXPECT_FALSE(released); // never inside release()
    // Runs the event loop while it polls, which the callback needs.
    QTRY_VERIFY(released);
    EXPECT_EQ(first.role(), SingleInstance::Role::alone);

    // `first` still exists here: release() alone has freed the name.
    SingleInstance next(QStringLiteral("second"));
    EXPECT_EQ(next.start({}), SingleInstance::Role::primary);
}

TEST_F(SingleInstanceTest, ACallerOfAnotherUserIsRefused)
{
    SingleInstance first(QStringLiteral("first"));
    QStringList askedAbout;
    first.setCallerUserLookup([&](const QString& busName) -> std::optional<uint> {
        askedAbout << busName;
        // With user id 1000 the lookup answers 1001, so the caller cannot match this process's
        // user.
        return ::getuid() + 1;
    });
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::commandLineReceived);

    SingleInstance second(QStringLiteral("second"));
    EXPECT_EQ(second.start({QStringLiteral("pellorin")}), SingleInstance::Role::forwardFailed);
    EXPECT_EQ(askedAbout, QStringList{QDBusConnection(QStringLiteral("second")).baseService()});
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);
}

TEST_F(SingleInstanceTest, ANameHolderThatIsNotPellorinTakesNothing)
{
    // Owns the name but registers no object behind it; the result is forwardFailed and not
    // nullopt, since there is a holder.
    QDBusConnection squatter = QDBusConnection(QStringLiteral("first"));
    ASSERT_TRUE(squatter.registerService(QString::fromLatin1(SingleInstance::serviceName)));

    SingleInstance launch(QStringLiteral("second"));
    EXPECT_EQ(launch.start({QStringLiteral("pellorin")}), SingleInstance::Role::forwardFailed);
    EXPECT_EQ(SingleInstance::handOverToRunning({QStringLiteral("pellorin")}, QStringLiteral("second")),
              SingleInstance::Role::forwardFailed);
}

// A plain TEST without the fixture: it needs no dbus-daemon and is not skipped where there is
// none.
TEST(SingleInstance, RunsAloneWithoutABus)
{
    SingleInstance launch(QStringLiteral("no connection of this name"));
    EXPECT_EQ(launch.start({QStringLiteral("pellorin")}), SingleInstance::Role::alone);
}

} // namespace
