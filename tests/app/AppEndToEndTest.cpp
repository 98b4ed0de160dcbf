// Runs the built program under a real X server, with a window manager, a session bus and a
// tray host of the test's own: single instance, the tray item and its menu, a later launch's
// command line, a hook from another program and a clean stop on SIGTERM with the pending
// save written.
//
// The checks run in a child on an X server of its own (see support/PrivateDisplay.h): on
// the shared, busy one of the test run the window manager comes up too slowly.

#include "ProgramChild.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

using pellorin::AppState;
using pellorin::Date;
using pellorin::FileStatePersistence;
using pellorin::FocusTask;
using pellorin::FocusTimer;
using pellorin::TaskStatus;
using namespace pellorin::test;

namespace {

constexpr auto kChildVariable = "PELLORIN_APP_END_TO_END_CHILD";

constexpr int kTimeoutMs = kProgramTimeoutMs;

// A tray host as desktops run it (a StatusNotifierWatcher with a host registered), noting
// the items that register. It runs on a thread of its own, as the program under test asks
// it questions while the test waits.
class FakeTrayHost : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.kde.StatusNotifierWatcher\">"
                              "<method name=\"RegisterStatusNotifierItem\"><arg type=\"s\" direction=\"in\"/></method>"
                              "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
                              "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QStringLiteral("Get")
            && message.arguments().value(1).toString() == QStringLiteral("IsStatusNotifierHostRegistered")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(true))));
            return true;
        }
        if (message.member() == QStringLiteral("RegisterStatusNotifierItem")) {
            const QMutexLocker lock(&mutex_);
            items_ << message.arguments().value(0).toString();
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

    QStringList items() const
    {
        const QMutexLocker lock(&mutex_);
        return items_;
    }

private:
    mutable QMutex mutex_;
    QStringList items_;
};

// Every text inside a D-Bus value, depth first.
void collectTexts(const QVariant& value, QStringList& texts);

void collectTexts(const QDBusArgument& argument, QStringList& texts)
{
    switch (argument.currentType()) {
    case QDBusArgument::StructureType:
        argument.beginStructure();
        while (!argument.atEnd())
            collectTexts(argument, texts);
        argument.endStructure();
        break;
    case QDBusArgument::ArrayType:
        argument.beginArray();
        while (!argument.atEnd())
            collectTexts(argument, texts);
        argument.endArray();
        break;
    case QDBusArgument::MapType:
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            collectTexts(argument, texts);
            collectTexts(argument, texts);
            argument.endMapEntry();
        }
        argument.endMap();
        break;
    default:
        collectTexts(argument.asVariant(), texts);
        break;
    }
}

void collectTexts(const QVariant& value, QStringList& texts)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        collectTexts(qvariant_cast<QDBusArgument>(value), texts);
    else if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        collectTexts(qvariant_cast<QDBusVariant>(value).variant(), texts);
    else if (value.metaType() == QMetaType::fromType<QString>())
        texts << value.toString();
}

TEST(AppEndToEndTest, OneInstanceTakesLaterLaunchesAndHooksAndStopsCleanly)
{
    runProgramChild(kChildVariable, "AppEndToEndChild", {QStringLiteral("xprop"), QStringLiteral("dbus-daemon")},
                    kPrivateScreen, 480000);
}

class AppEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramChild::SetUp());
        trayConnection = bus.connect(QStringLiteral("tray host"));
        ASSERT_TRUE(trayConnection.isConnected());
        trayHost = new FakeTrayHost;
        trayHost->moveToThread(&trayThread);
        QObject::connect(&trayThread, &QThread::finished, trayHost, &QObject::deleteLater);
        trayThread.start();
        ASSERT_TRUE(trayConnection.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), trayHost));
        ASSERT_TRUE(trayConnection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    }

    void TearDown() override
    {
        if (trayThread.isRunning()) {
            trayConnection.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
            trayThread.quit();
            trayThread.wait();
        }
        ProgramChild::TearDown();
    }

    // The program's windows titled `title`, mapped and visible.
    QStringList windowsTitled(const QString& title) const
    {
        return visibleWindows(QLatin1Char('^') + title + QLatin1Char('$'));
    }

    QDBusConnection trayConnection{QString()};
    QThread trayThread;
    FakeTrayHost* trayHost = nullptr;
};

const bool childRegistered =
    registerChildTest<AppEndToEndChild>(kChildVariable, "AppEndToEndChild", __FILE__, __LINE__);

void AppEndToEndChild::TestBody()
{
    // A focus countdown that ran out while the program was not running: the first tick
    // completes the task, which is a change the program must write.
    AppState state;
    FocusTask task;
    task.id = QUuid::createUuid();
    task.title = QStringLiteral("Write the report");
    task.durationSeconds = 1500;
    task.status = TaskStatus::doing;
    state.tasks = {task};
    state.focusTaskID = task.id;
    state.focusTimer.duration = 1500;
    state.focusTimer.phase = FocusTimer::Phase::running(Date::now().addingSeconds(-60));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    launch(pellorin, {});
    ASSERT_TRUE(pellorin.waitForStarted(kTimeoutMs));

    // It takes the bus name.
    QDBusConnectionInterface* daemon = test.interface();
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemon->isServiceRegistered(QStringLiteral("app.pellorin.Pellorin")); },
                                kTimeoutMs))
        << output();
    EXPECT_EQ(daemon->servicePid(QStringLiteral("app.pellorin.Pellorin")).value(), uint(pellorin.processId()));

    // Its tray item comes to the tray host, with the menu.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trayHost->items().isEmpty(); }, kTimeoutMs)) << output();
    const QString item = trayHost->items().first();
    EXPECT_EQ(daemon->servicePid(item).value(), uint(pellorin.processId()));
    QDBusMessage layout = QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                                         QStringLiteral("com.canonical.dbusmenu"),
                                                         QStringLiteral("GetLayout"));
    layout << 0 << -1 << QStringList();
    const QDBusMessage menu = test.call(layout, QDBus::Block, kTimeoutMs);
    ASSERT_EQ(menu.type(), QDBusMessage::ReplyMessage) << menu.errorMessage().toStdString();
    QStringList texts;
    for (const QVariant& argument : menu.arguments())
        collectTexts(argument, texts);
    for (const QString& label : {QStringLiteral("Settings\u2026"), QStringLiteral("What's New\u2026"),
                                 QStringLiteral("Quit Pellorin")})
        EXPECT_TRUE(texts.contains(label)) << label.toStdString() << " in "
                                           << texts.join(QLatin1Char('|')).toStdString();

    // A later launch hands "--open-settings" over and leaves with status 0; Settings comes up
    // in the first, without a taskbar entry (the stored default). The hand-over needs no
    // display: it happens before the launch would connect to one.
    QProcess second;
    QProcessEnvironment noDisplay = environment;
    noDisplay.remove(QStringLiteral("DISPLAY"));
    launch(second, {QStringLiteral("--open-settings")}, noDisplay);
    ASSERT_TRUE(second.waitForFinished(kTimeoutMs)) << second.readAll().toStdString() << output();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    if (!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        QStringList windows;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(windows = windowsTitled(QStringLiteral("Pellorin Settings"))).isEmpty(); },
                                    kTimeoutMs))
            << output();
        const QString states = runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), windows.first(),
                                                             QStringLiteral("_NET_WM_STATE")});
        EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << states.toStdString();
    }

    // A hook from another program arrives: sent as a script would, by dbus-send (which
    // leaves the bus at once), or else from the test's own connection.
    const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    if (!dbusSend.isEmpty()) {
        QProcess script;
        script.setProcessEnvironment(environment);
        script.start(dbusSend, {QStringLiteral("--session"), QStringLiteral("--type=signal"),
                                QStringLiteral("/app/pellorin/Pellorin"),
                                QStringLiteral("app.pellorin.Pellorin.PellorinOpenFlyout"),
                                QStringLiteral("string:battery")});
        ASSERT_TRUE(script.waitForFinished(kTimeoutMs));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    } else {
        ASSERT_NO_FATAL_FAILURE(sendHook(QStringLiteral("PellorinOpenFlyout"), QStringLiteral("battery")));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return debugLog().contains(QStringLiteral(" debug hook open battery\n")); }, kTimeoutMs))
        << debugLog().toStdString() << output();

    // The store ticks: the countdown's end completes the task.
    const auto taskDone = [&] {
        const std::optional<AppState> saved = savedState();
        return saved && !saved->tasks.empty() && saved->tasks.front().status == TaskStatus::done;
    };
    ASSERT_TRUE(QTest::qWaitFor(taskDone, kTimeoutMs)) << output();

    // "--help" prints the switches and the hooks and leaves, handing nothing over.
    QProcess help;
    launch(help, {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(kTimeoutMs));
    EXPECT_EQ(help.exitCode(), 0);
    const QString usage = QString::fromLocal8Bit(help.readAllStandardOutput());
    EXPECT_TRUE(usage.contains(QStringLiteral("--quit")) && usage.contains(QStringLiteral("PellorinRevealDock")))
        << usage.toStdString();
    EXPECT_EQ(pellorin.state(), QProcess::Running);

    // A later launch with "--quit" ends it through the event loop (as the tray menu's Quit,
    // and as SIGTERM does), with status 0 and the state on disk.
    QProcess quit;
    launch(quit, {QStringLiteral("--quit")});
    ASSERT_TRUE(quit.waitForFinished(kTimeoutMs)) << quit.readAll().toStdString() << output();
    EXPECT_EQ(quit.exitCode(), 0);
    ASSERT_TRUE(pellorin.waitForFinished(kTimeoutMs));
    EXPECT_EQ(pellorin.exitStatus(), QProcess::NormalExit) << output();
    EXPECT_EQ(pellorin.exitCode(), 0) << output();
    EXPECT_TRUE(taskDone());
    EXPECT_FALSE(daemon->isServiceRegistered(QStringLiteral("app.pellorin.Pellorin")));
}

} // namespace
