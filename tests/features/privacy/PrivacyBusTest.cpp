/*
 * Runs the backlight and lock classes against mocked D-Bus services and checks both the outcome
 * and the calls that reached the bus. For brightness, ScreenBrightness steps a LogindBacklight,
 * whose calls land in a mocked logind that writes the level into a temporary device folder, so the
 * value set comes round to the value read. For locking, ScreenLock gets a system and a session
 * connection and turns to the screensaver when logind is absent or confirms nothing. Answers
 * arrive asynchronously, so a test installs its mock methods before it starts the action, then
 * waits.
 */
#include "BusMock.h"
#include "features/privacy/ScreenBrightness.h"
#include "platform/Backlight.h"
#include "platform/ScreenLock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

using test::BusMock;
using test::LogindMock;

// ASSERT_TRUE leaves this helper, not the test that called it: after a failed open the caller
// carries on with the failure recorded. The text is flushed when the QFile goes out of scope, so
// the file can be read once the call returns.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Two devices: the firmware's is picked over the raw one.
struct BacklightFolder {
    // Deletes the folder when it is destroyed, so the struct has to outlive the LogindBacklight
    // that reads from it.
    QTemporaryDir dir;
    BacklightFolder()
    {
        for (const auto& [name, type, maximum, actual] :
             {std::tuple{"intel_backlight", "raw", "1000", "300"}, std::tuple{"acpi_video0", "firmware", "100", "80"}}) {
            const QString folder = dir.path() + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(folder);
            writeFile(folder + QStringLiteral("/type"), QByteArray(type) + '\n');
            writeFile(folder + QStringLiteral("/max_brightness"), QByteArray(maximum) + '\n');
            writeFile(folder + QStringLiteral("/actual_brightness"), QByteArray(actual) + '\n');
        }
    }
    QString actualPath() const { return dir.path() + QStringLiteral("/acpi_video0/actual_brightness"); }
};

TEST(PrivacyBusTest, TheWalkSetsBrightnessDownThenUpThroughLogind)
{
    LogindMock logind;
    ASSERT_TRUE(logind.isReady());
    BacklightFolder folder;
    // The mock plays the kernel: the level set is the level read.
    logind.sessionMethod(QStringLiteral("SetBrightness"), QStringLiteral("ssu"),
                         QStringLiteral("open('%1', 'w').write(str(args[2]))").arg(folder.actualPath()));
    LogindBacklight backlight(folder.dir.path(), logind.mock.connection());
    EXPECT_EQ(backlight.device(), QStringLiteral("acpi_video0"));
    // 80 of 100 from the firmware device; the raw one would have given 300 of 1000, which is 0.3.
    EXPECT_EQ(backlight.level(), 0.8);

    ScreenBrightness brightness(&backlight);
    brightness.dim();
    // Checked before the event loop has run again, so dim() itself has to start the walk.
    ASSERT_TRUE(brightness.isWalking());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !brightness.isWalking(); }, 10000));
    // The end of the walk and the level are waited for separately: the file changes only once the
    // mock has run its code for the last call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return backlight.level() == 0.0; }, 10000));
    brightness.restore();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !brightness.isWalking(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return backlight.level() == 0.8; }, 10000));

    QList<quint32> values;
    for (const QVariantList& call : logind.sessionCalls(QStringLiteral("SetBrightness"))) {
        ASSERT_EQ(call.size(), 3);
        EXPECT_EQ(call[0].toString(), QStringLiteral("backlight"));
        EXPECT_EQ(call[1].toString(), QStringLiteral("acpi_video0"));
        values << call[2].toUInt();
    }
    // Splits the calls at the first zero, which belongs to both halves: 80, 40, 0, 40, 80 is
    // checked as 80, 40, 0 falling and 0, 40, 80 rising. Without a zero, bottom + 1 would step
    // past the end, hence the ASSERT_NE first.
    const auto bottom = std::find(values.begin(), values.end(), 0u);
    ASSERT_NE(bottom, values.end());
    EXPECT_TRUE(std::is_sorted(values.begin(), bottom + 1, std::greater<>()));
    EXPECT_TRUE(std::is_sorted(bottom, values.end()));
    EXPECT_EQ(values.back(), 80u);
    // A jump down and a jump back would be two calls; more than four shows that the level moved in
    // steps.
    EXPECT_GT(values.size(), 4);

    // The program's last moment: the saved level goes back with a call that waits.
    brightness.dim();
    // No wait stands between this call and the read, so the level has to be in the file by the
    // time it returns.
    brightness.restoreNow();
    EXPECT_EQ(backlight.level(), 0.8);
}

TEST(PrivacyBusTest, NoBacklightFolderOrNoBusMeansNothingToSet)
{
    QTemporaryDir empty;
    LogindBacklight none(empty.path(), QDBusConnection(QStringLiteral("nowhere")));
    EXPECT_FALSE(none.canSet());
    // An empty optional, which is not the same as a level of 0.0.
    EXPECT_FALSE(none.level());
    EXPECT_TRUE(LogindBacklight::isBuiltInPanel(QStringLiteral("eDP-1")));
    EXPECT_TRUE(LogindBacklight::isBuiltInPanel(QStringLiteral("LVDS1")));
    EXPECT_TRUE(LogindBacklight::isBuiltInPanel(QStringLiteral("DSI-1")));
    EXPECT_FALSE(LogindBacklight::isBuiltInPanel(QStringLiteral("HDMI-1")));
    // "DP" is also the tail of "eDP", so a match anywhere in the name would take this external
    // connector for a built-in panel.
    EXPECT_FALSE(LogindBacklight::isBuiltInPanel(QStringLiteral("DP-2")));
}

TEST(PrivacyBusTest, ALockConfirmedThroughLockedHint)
{
    LogindMock logind;
    ASSERT_TRUE(logind.isReady());
    logind.sessionMethod(QStringLiteral("Lock"), QString(),
                         QStringLiteral("self.UpdateProperties('org.freedesktop.login1.Session', {'LockedHint': dbus.Boolean(True)})"));
    // The session connection is not open, so the confirmation can come from logind alone.
    ScreenLock lock({logind.mock.connection(), QDBusConnection(QStringLiteral("nowhere"))});
    QSignalSpy locked(&lock, &ScreenLock::locked);
    QSignalSpy failed(&lock, &ScreenLock::failed);
    lock.lock();
    // wait() reports signals that arrive after it starts; the size check covers one that came
    // during lock() itself.
    EXPECT_TRUE(locked.wait(10000) || locked.size() == 1);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(logind.sessionCalls(QStringLiteral("Lock")).size(), 1);
}

TEST(PrivacyBusTest, ALockAcceptedButNeverConfirmedFails)
{
    LogindMock logind;
    ASSERT_TRUE(logind.isReady());
    ScreenLock lock({logind.mock.connection(), QDBusConnection(QStringLiteral("nowhere"))});
    QSignalSpy locked(&lock, &ScreenLock::locked);
    QSignalSpy failed(&lock, &ScreenLock::failed);
    lock.lock();
    // Lock is left as the mock has it, so no code here sets LockedHint. ScreenLock has to give up
    // by itself, and 15 s is the test's limit for that.
    EXPECT_TRUE(failed.wait(15000));
    EXPECT_TRUE(locked.isEmpty());
    EXPECT_EQ(logind.sessionCalls(QStringLiteral("Lock")).size(), 1);
}

TEST(PrivacyBusTest, NoServiceAtAllFails)
{
    test::PrivateBus system;
    test::PrivateBus session;
    ScreenLock lock({system.connect(QStringLiteral("empty-system")), session.connect(QStringLiteral("empty-session"))});
    QSignalSpy failed(&lock, &ScreenLock::failed);
    lock.lock();
    EXPECT_TRUE(failed.wait(15000));
    // One failure for the whole attempt, not one for each service that was not there.
    EXPECT_EQ(failed.size(), 1);
}

// The screensaver's two methods: Lock reports the screen locked, GetActive says it is not yet.
::testing::AssertionResult addLockingScreensaver(BusMock& saver, const QString& service)
{
    // The arguments of the mock's AddMethod, in order: interface, method name, input signature,
    // output signature and the Python code run on a call. GetActive goes on answering False after
    // Lock, so the signal is the one word that the screen is locked.
    const QVariantList methods[] = {
        {QString(), QStringLiteral("Lock"), QString(), QString(),
         QStringLiteral("self.EmitSignal('', 'ActiveChanged', 'b', [True])")},
        {QString(), QStringLiteral("GetActive"), QString(), QStringLiteral("b"), QStringLiteral("ret = False")},
    };
    for (const QVariantList& method : methods) {
        const QDBusMessage reply =
            saver.call(service, QStringLiteral("/ScreenSaver"), QStringLiteral("AddMethod"), method);
        // The bus error is returned rather than asserted here, so the ASSERT_TRUE around the call
        // ends the test itself.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return ::testing::AssertionFailure() << reply.errorMessage().toStdString();
    }
    return ::testing::AssertionSuccess();
}

TEST(PrivacyBusTest, WithoutLogindTheScreensaverLocks)
{
    test::PrivateBus system;
    test::PrivateBus sessionBus;
    const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    BusMock saver(sessionBus, QStringLiteral("saver-mock-client"), service,
                  {QStringLiteral("--session"), service, QStringLiteral("/ScreenSaver"), service});
    ASSERT_TRUE(saver.isReady());
    ASSERT_TRUE(addLockingScreensaver(saver, service));
    // A live system bus with no logind on it, unlike the unopened connections used in other tests.
    ScreenLock lock({system.connect(QStringLiteral("no-logind")), saver.connection()});
    QSignalSpy locked(&lock, &ScreenLock::locked);
    lock.lock();
    EXPECT_TRUE(locked.wait(10000) || locked.size() == 1);
    EXPECT_EQ(saver.calls(service, QStringLiteral("/ScreenSaver"), QStringLiteral("Lock")).size(), 1);
}

TEST(PrivacyBusTest, ALockLogindAcceptsButNoLockerConfirmsGoesToTheScreensaver)
{
    LogindMock logind;
    ASSERT_TRUE(logind.isReady());
    test::PrivateBus sessionBus;
    const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    BusMock saver(sessionBus, QStringLiteral("saver-mock-client"), service,
                  {QStringLiteral("--session"), service, QStringLiteral("/ScreenSaver"), service});
    ASSERT_TRUE(saver.isReady());
    ASSERT_TRUE(addLockingScreensaver(saver, service));
    ScreenLock lock({logind.mock.connection(), saver.connection()});
    QSignalSpy locked(&lock, &ScreenLock::locked);
    QSignalSpy failed(&lock, &ScreenLock::failed);
    lock.lock();
    // Covers two stages: logind's accepted lock has to go unconfirmed first, then the screensaver
    // is asked. Giving up on logind must not count as a failure.
    EXPECT_TRUE(locked.wait(15000) || locked.size() == 1);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(logind.sessionCalls(QStringLiteral("Lock")).size(), 1);
    EXPECT_EQ(saver.calls(service, QStringLiteral("/ScreenSaver"), QStringLiteral("Lock")).size(), 1);
}

} // namespace
} // namespace pellorin
