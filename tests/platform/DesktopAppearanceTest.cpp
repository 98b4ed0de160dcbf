/*
 * Runs PortalDesktopAppearance against a fake portal on a private session bus. The object under
 * test uses the connection named "reader", while the fake is registered on a second one, which
 * also sends the SettingChanged signals. A test first serves a portal, then constructs the reader,
 * which asks for its values, and then sends changes and waits for the reader's signals in the
 * event loop. The last test serves no portal, to pin down the defaults.
 */
#include "platform/DesktopAppearance.h"
#include "platform/PrivateBus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using pellorin::DesktopAppearance;
using pellorin::PortalDesktopAppearance;
using pellorin::test::PrivateBus;
using Scheme = DesktopAppearance::ColorScheme;

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

// Wraps a value so that it travels as the D-Bus variant type. Read replies apply it twice, the
// SettingChanged signal once.
QVariant variant(const QVariant& inner)
{
    return QVariant::fromValue(QDBusVariant(inner));
}

// A desktop portal that answers Read of "org.freedesktop.appearance" "color-scheme" with
// its number wrapped twice, as the portal does. It runs on a thread of its own, since the
// reader waits for the answer without running the event loop.
class FakePortal : public QDBusVirtualObject {
public:
    explicit FakePortal(uint colorScheme, bool animations = true)
        : colorScheme_(colorScheme)
        , animations_(animations)
    {
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != kSettings || message.member() != QStringLiteral("Read"))
            return false;
        // value() gives an invalid QVariant past the end of the list, so a Read with too few
        // arguments ends in the NotFound error below.
        const QVariantList arguments = message.arguments();
        if (arguments.value(0).toString() == QStringLiteral("org.gnome.desktop.interface")
            && arguments.value(1).toString() == QStringLiteral("enable-animations")) {
            connection.send(message.createReply(variant(variant(QVariant::fromValue(animations_)))));
            return true;
        }
        if (arguments.value(0).toString() != QStringLiteral("org.freedesktop.appearance")
            || arguments.value(1).toString() != QStringLiteral("color-scheme")) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("no such setting")));
            return true;
        }
        // Counts colour scheme reads alone; a read of the animations flag has already returned
        // above and does not disturb the count.
        ++reads;
        connection.send(message.createReply(variant(variant(QVariant::fromValue(colorScheme_)))));
        return true;
    }

    // Atomic because the portal thread increments it while the test thread reads it.
    std::atomic<int> reads = 0;

private:
    uint colorScheme_;
    bool animations_;
};

class DesktopAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon to run a private session bus";
        // The name matters: the tests hand "reader" to PortalDesktopAppearance, which finds this
        // connection by it.
        ASSERT_TRUE(bus.connect(QStringLiteral("reader")).isConnected());
        portalConnection = bus.connect(QStringLiteral("portal"));
        ASSERT_TRUE(portalConnection.isConnected());
        portalThread.start();
    }

    void TearDown() override
    {
        // The object leaves the bus before its thread ends, since the end of the thread deletes
        // it. The wait is needed because a QThread must not be destroyed while it still runs.
        portalConnection.unregisterObject(kPath);
        portalThread.quit();
        portalThread.wait();
    }

    // A portal living on the portal thread until the test ends.
    FakePortal* servePortal(uint colorScheme, bool animations = true)
    {
        auto* portal = new FakePortal(colorScheme, animations);
        // Only an object without a parent can change threads, so the portal is created without one
        // and is deleted through the thread's finished signal.
        portal->moveToThread(&portalThread);
        QObject::connect(&portalThread, &QThread::finished, portal, &QObject::deleteLater);
        // The object is registered before the service name, so whoever sees the name taken also
        // finds the object. These are EXPECTs because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(portalConnection.registerVirtualObject(kPath, portal));
        EXPECT_TRUE(portalConnection.registerService(kPortal));
        return portal;
    }

    void settingChanged(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kSettings, QStringLiteral("SettingChanged"));
        signal << group << key << variant(value);
        ASSERT_TRUE(portalConnection.send(signal));
    }

    // Declared first and so destroyed last, after the connection and the thread that depend on it.
    PrivateBus bus;
    QDBusConnection portalConnection{QString()};
    QThread portalThread;
};

TEST_F(DesktopAppearanceTest, ReadsThePortalAndFollowsItsChanges)
{
    const FakePortal* portal = servePortal(1);

    PortalDesktopAppearance appearance(QStringLiteral("reader"));
    // The read is complete when the constructor returns, as no event loop has run yet.
    EXPECT_EQ(portal->reads.load(), 1);
    EXPECT_EQ(appearance.colorScheme(), Scheme::dark);
    QSignalSpy changed(&appearance, &DesktopAppearance::colorSchemeChanged);

    const QString group = QStringLiteral("org.freedesktop.appearance");
    const QString key = QStringLiteral("color-scheme");
    // The first four signals must change nothing: a foreign group, a foreign key, a string in
    // place of a number, and the value already held. The other three map 2 to light, 0 to no
    // preference and the undefined 9 to unknown, hence three emissions.
    settingChanged(QStringLiteral("org.gnome.desktop.interface"), key, QVariant::fromValue(2u));
    settingChanged(group, QStringLiteral("accent-color"), QVariant::fromValue(2u));
    settingChanged(group, key, QStringLiteral("light"));
    settingChanged(group, key, QVariant::fromValue(1u)); // no change
    settingChanged(group, key, QVariant::fromValue(2u));
    settingChanged(group, key, QVariant::fromValue(0u));
    settingChanged(group, key, QVariant::fromValue(9u));

    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 3; }, kTryTimeoutMs)) << changed.count();
    QList<Scheme> schemes;
    for (const QList<QVariant>& emission : changed)
        schemes << emission.at(0).value<Scheme>();
    EXPECT_EQ(schemes, (QList<Scheme>{Scheme::light, Scheme::noPreference, Scheme::unknown}));
    EXPECT_EQ(appearance.colorScheme(), Scheme::unknown);
}

TEST_F(DesktopAppearanceTest, ReducesMotionWhileTheDesktopsAnimationsAreOff)
{
    servePortal(1, false);
    PortalDesktopAppearance appearance(QStringLiteral("reader"));
    // Waits for the initial value before the spy is attached, so that the spy counts later changes
    // only.
    EXPECT_TRUE(QTest::qWaitFor([&] { return appearance.reducesMotion(); }, kTryTimeoutMs));
    QSignalSpy changed(&appearance, &DesktopAppearance::reducesMotionChanged);
    const QString group = QStringLiteral("org.gnome.desktop.interface");
    const QString key = QStringLiteral("enable-animations");
    settingChanged(group, key, QStringLiteral("yes")); // not a flag
    // Animations on means motion is not reduced, so the single emission carries false.
    settingChanged(group, key, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, kTryTimeoutMs));
    EXPECT_FALSE(appearance.reducesMotion());
    EXPECT_FALSE(changed.first().at(0).toBool());
}

TEST_F(DesktopAppearanceTest, IsUnknownWithoutAPortal)
{
    PortalDesktopAppearance appearance(QStringLiteral("reader"));
    EXPECT_EQ(appearance.colorScheme(), Scheme::unknown);
    EXPECT_FALSE(appearance.reducesMotion());
}

} // namespace
