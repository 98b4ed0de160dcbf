/*
 * Runs an AppDelegate over a test store and checks what it asks of the dock, the settings window,
 * the What's New panel and the battery log. Each test makes a Launch, which wires the delegate to
 * a recording dock and a fake power source, and then sends it a launch, hook, command line or
 * application signal. The dock's requests land as text in one shared list, so both their order and
 * their number are checked. Several tests act before applicationDidFinishLaunching on purpose, to
 * show that requests arriving that early have no effect.
 */
#include "app/AppDelegate.h"
#include "app/AppEvents.h"
#include "app/MenuBarPresence.h"
#include "app/StatusMenu.h"
#include "features/status/BatteryMonitor.h"
#include "settings/SettingsWindowController.h"
#include "support/FakePowerSources.h"
#include "support/StoreFixtures.h"
#include "support/WaitPast.h"
#include "updates/UpdateAvailableController.h"
#include "updates/WhatsNewController.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

using pellorin::AppDelegate;
using pellorin::AppEvents;
using pellorin::AppState;
using pellorin::DockActionsSink;
using pellorin::FlyoutKind;
using pellorin::SettingsWindowController;
using pellorin::test::StoreHarness;

namespace {

// Writes down every request the delegate makes of the dock.
class RecordingDock final : public DockActionsSink {
public:
    explicit RecordingDock(QStringList& calls)
        : calls_(calls)
    {
    }

    void toggleFlyout(FlyoutKind kind) override
    {
        // A string_view need not end in a null character, so its size is passed along.
        const std::string_view name = pellorin::rawValue(kind);
        calls_ << QStringLiteral("toggleFlyout ") + QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    void dismissAllFlyouts() override { calls_ << QStringLiteral("dismissAllFlyouts"); }
    void reveal() override { calls_ << QStringLiteral("reveal"); }
    void hide() override { calls_ << QStringLiteral("hide"); }
    void previewNewestClip() override { calls_ << QStringLiteral("previewNewestClip"); }

private:
    QStringList& calls_;
};

// A delegate over an in-memory store, with the dock's requests written down.
struct Launch {
    // A store state may be passed in, so that a test can start from settings that were already
    // saved.
    explicit Launch(const QStringList& arguments, std::optional<AppState> stored = std::nullopt)
        : harness(std::move(stored))
        , settings(*harness.store)
        , delegate(*harness.store, settings, arguments)
    {
        delegate.setDockActions(std::make_unique<RecordingDock>(calls));
        auto sources = std::make_unique<pellorin::test::FakePowerSources>();
        // The raw pointer is taken before the move, because the monitor owns the source
        // afterwards. Tests use it to change the battery and to read what was asked.
        power = sources.get();
        battery = std::make_unique<pellorin::BatteryMonitor>(std::move(sources));
        delegate.setBatteryMonitor(battery.get());
    }

    // The panel pointer is null until settings are first shown, so it is tested before visibility.
    bool settingsShown() const { return settings.panel() && settings.panel()->isVisible(); }

    // Members are built in this order: settings and delegate take the store from the harness, so
    // the harness must come first. The battery monitor precedes the delegate, so it also outlives
    // the delegate that holds a pointer to it.
    StoreHarness harness;
    std::unique_ptr<pellorin::BatteryMonitor> battery;
    pellorin::test::FakePowerSources* power = nullptr;
    SettingsWindowController settings;
    AppDelegate delegate;
    QStringList calls;
};

TEST(AppDelegate, LaunchSwitchesShowSettingsAtOnceAndTheFlyoutHalfASecondLater)
{
    Launch launch(
        {QStringLiteral("pellorin"), QStringLiteral("--open-settings"), QStringLiteral("--open-flyout=notes")});
    // Started before the launch, so the measured time covers the whole delay.
    QElapsedTimer clock;
    clock.start();
    launch.delegate.applicationDidFinishLaunching();

    // Showing settings closes open flyouts first, and that request is already there when the
    // launch returns. The flyout's is not.
    EXPECT_EQ(launch.calls, QStringList{QStringLiteral("dismissAllFlyouts")});
    EXPECT_TRUE(launch.settingsShown());

    ASSERT_TRUE(QTest::qWaitFor([&] { return launch.calls.size() == 2; }, kTryTimeoutMs));
    // The limit lies below half a second to leave room for a timer that fires a little early.
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_EQ(launch.calls.last(), QStringLiteral("toggleFlyout notes"));

    // The launch runs once.
    launch.delegate.applicationDidFinishLaunching();
    // Waiting past the delay gives a second, unwanted flyout request time to show up before the
    // count is checked.
    pellorin::test::waitPast(AppDelegate::kOpenFlyoutDelayMs);
    EXPECT_EQ(launch.calls.size(), 2);
}

TEST(AppDelegate, ALaunchWithoutGoodSwitchesAsksNothingOfTheDock)
{
    // Flyout names are case-sensitive, so "Notes" is no good. The correct switch after it is not
    // used in its place, and the launch does nothing with either.
    Launch launch({QStringLiteral("pellorin"), QStringLiteral("--open-flyout=Notes"),
                   QStringLiteral("--open-flyout=notes")});
    launch.delegate.applicationDidFinishLaunching();
    pellorin::test::waitPast(AppDelegate::kOpenFlyoutDelayMs);
    EXPECT_TRUE(launch.calls.isEmpty()) << launch.calls.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(launch.settingsShown());
}

TEST(AppDelegate, HooksReachTheDock)
{
    struct Case {
        const char* name;
        std::optional<QString> object;
        QStringList calls;
    };
    // An empty list means that the hook asks nothing of the dock. The flyout hook is tried with a
    // wrong-case name, a null string and no object at all, while the clipboard hook works whatever
    // its object says.
    const Case cases[] = {
        {"PellorinOpenFlyout", QStringLiteral("weather"), {QStringLiteral("toggleFlyout weather")}},
        {"PellorinOpenFlyout", QStringLiteral("Weather"), {}},
        {"PellorinOpenFlyout", QString(), {}},
        {"PellorinOpenFlyout", std::nullopt, {}},
        {"PellorinClipboardPreview", QStringLiteral("ignored"), {QStringLiteral("previewNewestClip")}},
        {"PellorinRevealDock", std::nullopt, {QStringLiteral("reveal")}},
        {"PellorinHideDock", std::nullopt, {QStringLiteral("hide")}},
        {"PellorinBlur", QStringLiteral("clear"), {}},
        {"PellorinUpdateAvailable", std::nullopt, {}},
        {"PellorinQuit", std::nullopt, {}},
    };

    Launch launch({QStringLiteral("pellorin")});
    // Before the launch there is no dock to ask.
    launch.delegate.handleHook(QStringLiteral("PellorinRevealDock"), std::nullopt);
    EXPECT_TRUE(launch.calls.isEmpty());

    launch.delegate.applicationDidFinishLaunching();
    for (const Case& c : cases) {
        // One launch serves all the cases, so the list is emptied to leave only this hook's
        // requests.
        launch.calls.clear();
        launch.delegate.handleHook(QString::fromLatin1(c.name), c.object);
        EXPECT_EQ(launch.calls, c.calls) << c.name << " " << c.object.value_or(QStringLiteral("<none>")).toStdString();
    }
    EXPECT_FALSE(launch.settingsShown());
}

TEST(AppDelegate, ALaterLaunchReopensOrOpensItsFlyout)
{
    struct Case {
        QStringList arguments;
        QStringList calls;
        bool settingsShown;
    };
    const QString program = QStringLiteral("/usr/bin/pellorin");
    // A bare start counts as reopening and shows settings. A flyout switch replaces that, even
    // when its name is wrong: "Clock" opens nothing and settings stay closed. With both switches
    // settings come first, and the flyout follows at once, without the delay of a first launch.
    const Case cases[] = {
        {{program}, {QStringLiteral("dismissAllFlyouts")}, true},
        {{program, QStringLiteral("--open-settings")}, {QStringLiteral("dismissAllFlyouts")}, true},
        {{program, QStringLiteral("--open-flyout=clock")}, {QStringLiteral("toggleFlyout clock")}, false},
        {{program, QStringLiteral("--open-flyout=Clock")}, {}, false},
        {{program, QStringLiteral("--open-settings"), QStringLiteral("--open-flyout=clock")},
         {QStringLiteral("dismissAllFlyouts"), QStringLiteral("toggleFlyout clock")},
         true},
    };
    for (const Case& c : cases) {
        // A fresh launch for each case, since a settings window left open by one would spoil the
        // check of the next.
        Launch launch({program});
        launch.delegate.applicationDidFinishLaunching();
        launch.delegate.handleCommandLine(c.arguments);
        EXPECT_EQ(launch.calls, c.calls) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(launch.settingsShown(), c.settingsShown) << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(AppDelegate, ReopenBeforeTheLaunchAnswersTrueAndDoesNothingElse)
{
    Launch launch({QStringLiteral("pellorin")});
    // The answer is true before and after the launch, so it says nothing about whether a window
    // was shown; the checks below cover that.
    EXPECT_TRUE(launch.delegate.applicationShouldHandleReopen());
    launch.delegate.handleCommandLine({QStringLiteral("pellorin"), QStringLiteral("--open-flyout=clock")});
    // The early command line is dropped and not saved up: after the launch below, the list holds
    // only the request from reopening, with no clock flyout.
    EXPECT_TRUE(launch.calls.isEmpty());
    EXPECT_EQ(launch.settings.panel(), nullptr);

    launch.delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(launch.delegate.applicationShouldHandleReopen());
    EXPECT_EQ(launch.calls, QStringList{QStringLiteral("dismissAllFlyouts")});
    EXPECT_TRUE(launch.settingsShown());
}

TEST(AppDelegate, TheTrayItemsSettingsRequestClosesFlyoutsAndShowsSettings)
{
    Launch launch({QStringLiteral("pellorin")});
    // Sent before the launch, the signal finds the delegate not yet acting on it, so no panel is
    // made.
    emit AppEvents::shared().openSettings();
    EXPECT_EQ(launch.settings.panel(), nullptr);

    launch.delegate.applicationDidFinishLaunching();
    emit AppEvents::shared().openSettings();
    EXPECT_EQ(launch.calls, QStringList{QStringLiteral("dismissAllFlyouts")});
    EXPECT_TRUE(launch.settingsShown());
}

TEST(AppDelegate, TheTaskbarEntryFollowsTheStoredSetting)
{
    AppState stored;
    // Set in the stored state before the delegate exists, so the first check covers the value read
    // at launch. The later calls on the store cover changes while running, which must reach both
    // windows without a relaunch.
    stored.appearance.showsDockIcon = true;
    Launch launch({QStringLiteral("pellorin")}, stored);
    launch.delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(launch.settings.showsTaskbarEntry());

    EXPECT_TRUE(launch.delegate.whatsNew()->showsTaskbarEntry());

    launch.harness.store->setShowsDockIcon(false);
    EXPECT_FALSE(launch.settings.showsTaskbarEntry());
    EXPECT_FALSE(launch.delegate.whatsNew()->showsTaskbarEntry());
    launch.harness.store->setShowsDockIcon(true);
    EXPECT_TRUE(launch.settings.showsTaskbarEntry());
    EXPECT_TRUE(launch.delegate.whatsNew()->showsTaskbarEntry());
}

} // namespace

TEST(AppDelegate, LaunchLogsBatteryReadingsAndMergesTheChargeHistory)
{
    Launch launch({});
    const pellorin::Date now = launch.harness.store->clock()();
    const auto epoch = static_cast<std::int64_t>(now.secondsSinceEpoch());
    // Newest first, as the power service answers; one point before the 48 hours.
    launch.power->history = {{epoch - 3600, 60, 2}, {epoch - 7200, 70, 1}, {epoch - 200'000, 90, 2}};
    launch.power->setBattery(pellorin::test::dischargingBattery(55, 3900));
    launch.delegate.applicationDidFinishLaunching();

    const auto& samples = launch.harness.store->state().batteryLog.samples;
    // Two history points and one live reading make three. The check is retried because the history
    // may arrive after the launch has returned.
    QTRY_COMPARE(samples.size(), std::size_t(3));
    // The log runs oldest first, the reverse of the history: 70 from two hours ago, 60 from one
    // hour ago, then the live 55 stamped with the store's current time.
    EXPECT_EQ(samples[0].percentage, 70);
    EXPECT_TRUE(samples[0].isCharging);
    EXPECT_EQ(samples[1].percentage, 60);
    EXPECT_EQ(samples[2].percentage, 55);
    EXPECT_EQ(samples[2].at, now);
    EXPECT_EQ(launch.power->askedSeconds, 172'800u);

    // Without a battery nothing more is written.
    launch.power->setBattery(std::nullopt);
    EXPECT_EQ(launch.harness.store->state().batteryLog.samples.size(), 3u);
}

TEST(AppDelegate, WhatsNewIsMadeInEveryCaseAndTheUpdatePanelOnlyForTheProgram)
{
    Launch launch({QStringLiteral("pellorin")});
    launch.delegate.applicationDidFinishLaunching();
    // Under tests: What's New answers requests but checks nothing at launch.
    ASSERT_NE(launch.delegate.whatsNew(), nullptr);
    // Unscheduled means that no panel can appear by itself here, so one seen later comes from the
    // signal.
    EXPECT_FALSE(launch.delegate.whatsNew()->isScheduled());
    EXPECT_EQ(launch.delegate.updatePanel(), nullptr);
    emit AppEvents::shared().openWhatsNew();
    // The expected result depends on the version this build was configured with. When it has no
    // notes, for example because it is empty, the request must leave the panel unmade.
    const bool hasNotes = !pellorin::ReleaseNote::notes(pellorin::WhatsNewController::runningVersion()).empty();
    EXPECT_EQ(launch.delegate.whatsNew()->panel() != nullptr, hasNotes);
}

TEST(AppDelegate, TheTrayMenusWhatsNewOpensThePanelAtOnce)
{
    const QString running = pellorin::WhatsNewController::runningVersion();
    // Without notes there is no panel to open, so the test is skipped and not failed.
    if (pellorin::ReleaseNote::notes(running).empty())
        GTEST_SKIP() << "version " << running.toStdString() << " has no release notes";
    Launch launch({QStringLiteral("pellorin")});
    launch.delegate.applicationDidFinishLaunching();
    pellorin::MenuBarPresence presence(*launch.harness.store);
    pellorin::StatusMenu statusMenu(presence);
    ASSERT_NE(launch.delegate.whatsNew(), nullptr);
    ASSERT_EQ(launch.delegate.whatsNew()->panel(), nullptr);

    const QList<QAction*> actions = statusMenu.menu().actions();
    // Guards the index below; the entry is found by position and then confirmed by its text.
    ASSERT_GE(actions.size(), 2);
    ASSERT_EQ(actions[1]->text(), QString::fromUtf8("What's New\u2026"));
    // No event loop turn runs between the trigger and the checks, so a panel opened through a
    // timer or a queued call would fail them.
    actions[1]->trigger();
    // At once: no presence wait, no delay.
    ASSERT_NE(launch.delegate.whatsNew()->panel(), nullptr);
    EXPECT_TRUE(launch.delegate.whatsNew()->panel()->isVisible());
}
