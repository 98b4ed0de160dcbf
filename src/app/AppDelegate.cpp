#include "app/AppDelegate.h"

#include "app/AppEvents.h"
#include "app/LaunchOptions.h"
#include "dock/DockTypeface.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "features/hydration/HydrationNotifier.h"
#include "features/privacy/ScreenBlur.h"
#include "features/status/BatteryMonitor.h"
#include "features/weather/SystemLocationSource.h"
#include "features/weather/WeatherService.h"
#include "platform/Autostart.h"
#include "platform/DesktopNotifications.h"
#include "platform/DistributedNotifications.h"
#include "platform/LocalTime.h"
#include "platform/SystemEvents.h"
#include "platform/files/SettingsFile.h"
#include "settings/SettingsWindowController.h"
#include "shell/DockWindowController.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"
#include "updates/UpdateAvailableController.h"
#include "updates/Updater.h"
#include "updates/WhatsNewController.h"
#include "updates/engine/UpdateEngine.h"
#include "updates/model/RunningVersion.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(shellLog, "shell", QtInfoMsg)

} // namespace

AppDelegate::AppDelegate(AppStore& store, SettingsWindowController& settings, QStringList arguments, QObject* parent)
    : QObject(parent)
    , store_(store)
    , settings_(settings)
    , arguments_(std::move(arguments))
{
}

AppDelegate::~AppDelegate()
{
    // The store outlives the delegate: it must not call a notifier that is gone.
    if (notifier_)
        store_.setHydrationDueHandler({});
}

bool AppDelegate::underTestRunner()
{
    return qEnvironmentVariableIsSet("PELLORIN_UNDER_TEST");
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (launched_)
        return;
    launched_ = true;

    struct Step {
        const char* name;
        void (AppDelegate::*run)();
    };
    static constexpr Step steps[] = {
        {"typeface", &AppDelegate::registerTypeface},
        {"updater", &AppDelegate::startUpdater},
        {"battery readings", &AppDelegate::followBatteryReadings},
        {"battery history", &AppDelegate::importBatteryHistory},
        {"privacy cover", &AppDelegate::startPrivacyCover},
        {"clipboard", &AppDelegate::bindClipboard},
        {"weather", &AppDelegate::startWeather},
        {"dock", &AppDelegate::startDock},
        {"what's new", &AppDelegate::makeWhatsNew},
        {"update panel", &AppDelegate::makeUpdatePanel},
        {"activation policy", &AppDelegate::followActivationPolicy},
        {"--open-settings", &AppDelegate::handleOpenSettingsSwitch},
        {"hooks", &AppDelegate::registerHooks},
        {"--open-flyout=", &AppDelegate::handleOpenFlyoutSwitch},
        {"hydration notifier", &AppDelegate::setUpHydrationNotifier},
    };
    for (const Step& step : steps) {
        qCDebug(shellLog, "launch: %s", step.name);
        (this->*step.run)();
    }
}

// ---- The launch sequence ----

void AppDelegate::registerTypeface()
{
    registerDockFont();
}

void AppDelegate::startUpdater()
{
    // The shared updater restores a required update, then checks the signed feed once in the
    // background, except under tests. The feed's address may be changed in the user defaults;
    // the key that must have signed it may not. Only a copy running from a release folder its
    // user may change replaces itself; any other fails its checks as not set up.
    Updater& updater = Updater::shared();
    const QString settingsPath = Updater::defaultSettingsPath();
    updater.restore(settingsPath, runningBuild());
    const auto settings = openSettings(settingsPath);
    UpdateEngineSetup setup;
    setup.publicKey = UpdateSignature::keyFromBase64(updateTrust_.publicKeyBase64);
    setup.feedUrl = QUrl(settings->value(QStringLiteral("UpdateFeedURL"), updateTrust_.feedUrl).toString());
    setup.extraAuthorities = updateTrust_.certificates;
    setup.runningBuild = updater.runningBuild();
    setup.releaseFolder = UpdateReleaseFolder::ofProgram(QCoreApplication::applicationFilePath());
    auto* engine = new UpdateEngine(std::move(setup), &updater);
    updater.setEngine(engine);
    connect(engine, &UpdateEngine::relaunchRequested, this, [this](const QString& program) {
        qCInfo(shellLog, "update: starting %s in place of this copy", qUtf8Printable(program));
        if (relaunch_)
            relaunch_(program);
    });
    if (!underTestRunner()) {
        engine->tidyReleaseFolder();
        // An entry an earlier build wrote starts that build directly: after an update it
        // would start an old build, and once that is removed nothing.
        if (Autostart::mendReleaseEntry(Autostart::entryPath(), Autostart::programPath()))
            qCInfo(shellLog, "login: the autostart entry now starts the release folder's current build");
        updater.startDailyChecks();
    }
}

void AppDelegate::followBatteryReadings()
{
    // Every reading with a battery present goes into the battery log, the current one first.
    BatteryMonitor& monitor = battery_ ? *battery_ : BatteryMonitor::shared();
    const auto record = [this](const BatteryState& state) {
        if (state.isPresent)
            store_.recordBatteryReading(state.percentage, state.isCharging);
    };
    connect(&monitor, &BatteryMonitor::stateChanged, this, record);
    record(monitor.state());
}

void AppDelegate::importBatteryHistory()
{
    // The power service's charge history of the last 48 hours, asked without blocking; its
    // samples at 300 s spacing join the log when there are any.
    BatteryMonitor& monitor = battery_ ? *battery_ : BatteryMonitor::shared();
    const Date since = store_.clock()().addingSeconds(-BatteryLog::retention);
    QPointer<AppDelegate> self(this);
    monitor.importHistory(since, BatteryLog::minimumSpacing, [self](std::vector<BatterySample> samples) {
        if (self && !samples.empty())
            self->store_.mergeBatteryHistory(samples);
    });
}

void AppDelegate::startPrivacyCover()
{
    ScreenBlur::shared().start(store_);
}

void AppDelegate::bindClipboard()
{
    // The watcher polls while the clipboard card is on the dock and remembering is on.
    ClipboardWatcher::shared().bind(store_);
}

void AppDelegate::startWeather()
{
    // The weather service keeps the stored forecast fresh; "Use My Location" asks the
    // computer's location service.
    WeatherService::makeShared(store_, {.endpoints = WeatherEndpoints::fromSettings(),
                                        .refreshing = true,
                                        .events = &SystemEvents::shared(),
                                        .location = std::make_shared<SystemLocationSource>(),
                                        .language = {}});
}

void AppDelegate::startDock()
{
    // The clock cards keep the system's zone and read it again when it changes.
    LocalTime::shared().follow(SystemEvents::shared());
    // Tests may have put their own dock in place.
    if (!dock_) {
        auto controller = std::make_unique<DockWindowController>(store_, settings_);
        controller->start();
        dock_ = std::move(controller);
    }
    dockMade_ = true;
    // "PellorinOpenSettings" closes the flyouts and shows Settings (never closes it).
    connect(&AppEvents::shared(), &AppEvents::openSettings, this, &AppDelegate::showSettings);
}

void AppDelegate::makeWhatsNew()
{
    // Made in every case, so that "PellorinOpenWhatsNew" (the tray's and Settings' "What's
    // New") is answered; an installed copy outside tests also shows what changed once after an
    // update.
    whatsNew_ = std::make_unique<WhatsNewController>(store_);
    connect(&AppEvents::shared(), &AppEvents::openWhatsNew, whatsNew_.get(), &WhatsNewController::openRequest);
    if (isApplicationBundle())
        whatsNew_->checkAtLaunch();
}

void AppDelegate::makeUpdatePanel()
{
    // The panel that announces an available update, in an installed copy outside tests.
    if (isApplicationBundle())
        updatePanel_ = std::make_unique<UpdateAvailableController>(Updater::shared(), store_);
}

void AppDelegate::followActivationPolicy()
{
    // "Icon in the taskbar": whether our own windows (Settings, What's New) have a taskbar
    // entry, from now on.
    const auto apply = [this](bool shows) {
        settings_.setShowsTaskbarEntry(shows);
        if (whatsNew_)
            whatsNew_->setShowsTaskbarEntry(shows);
    };
    apply(store_.state().appearance.showsDockIcon);
    followState(store_, this, [](const AppState& state) { return state.appearance.showsDockIcon; }, apply);
}

void AppDelegate::handleOpenSettingsSwitch()
{
    if (LaunchOptions::parse(arguments_).openSettings)
        showSettings();
}

void AppDelegate::registerHooks()
{
    if (!hooks_)
        return;
    // A flood of hooks (a script in a loop, a key held down) costs about what one does: what
    // arrives within a frame is reduced to the requests that end the same way.
    hookFrame_.setSingleShot(true);
    hookFrame_.setInterval(kHookFrameMs);
    connect(&hookFrame_, &QTimer::timeout, this, &AppDelegate::handHooksOn);
    connect(hooks_, &DistributedNotifications::received, this,
            [this](const QString& name, const std::optional<QString>& object) {
                hookBatch_.add(name, object);
                if (!hookFrame_.isActive() && !hookBatch_.isEmpty())
                    hookFrame_.start();
            });
    hooks_->start();
}

void AppDelegate::handleOpenFlyoutSwitch()
{
    const std::optional<FlyoutKind> kind = LaunchOptions::parse(arguments_).openFlyout;
    if (!kind)
        return;
    QTimer::singleShot(kOpenFlyoutDelayMs, this, [this, kind = *kind] { dock_->toggleFlyout(kind); });
}

void AppDelegate::setUpHydrationNotifier()
{
    // Desktop notification servers ask for no authorisation: the notifier only sends.
    if (!isApplicationBundle())
        return;
    notifications_ = std::make_unique<DesktopNotifications>();
    notifier_ = std::make_unique<HydrationNotifier>(*notifications_);
    store_.setHydrationDueHandler([notifier = notifier_.get()] { notifier->post(); });
}

// ---- Requests from outside ----

bool AppDelegate::applicationShouldHandleReopen()
{
    if (dockMade_)
        showSettings();
    return true;
}

void AppDelegate::handleCommandLine(const QStringList& arguments)
{
    const LaunchOptions options = LaunchOptions::parse(arguments);
    if (options.help)
        return;
    if (options.quit) {
        // As the tray menu's "Quit Pellorin": the pending save is written on the way out.
        QCoreApplication::quit();
        return;
    }
    if (options.openSettings || options.isPlainReopen())
        applicationShouldHandleReopen();
    if (options.openFlyout && dockMade_)
        dock_->toggleFlyout(*options.openFlyout);
}

void AppDelegate::handleHook(const QString& name, const std::optional<QString>& object)
{
    if (!dockMade_)
        return;
    if (name == DistributedNotifications::openFlyout) {
        const std::optional<FlyoutKind> kind =
            object ? enumFromRaw<FlyoutKind>(object->toStdString()) : std::nullopt;
        if (!kind)
            return;
        debugLog(QStringLiteral("debug hook open ") + *object);
        dock_->toggleFlyout(*kind);
    } else if (name == DistributedNotifications::blur) {
        if (object && *object == QLatin1String("clear"))
            ScreenBlur::shared().dismiss(QStringLiteral("debug hook"));
        else
            ScreenBlur::shared().setMode(ScreenBlur::shared().settings().cover);
    } else if (name == DistributedNotifications::updateAvailable) {
        // A pretend update of the object as version (none: "1.6.1") and build "9", announced
        // while the debug log is on.
        Updater::shared().previewAvailableUpdate(object.value_or(QStringLiteral("1.6.1")), QStringLiteral("9"));
    } else if (name == DistributedNotifications::clipboardPreview) {
        dock_->previewNewestClip();
    } else if (name == DistributedNotifications::revealDock) {
        dock_->reveal();
    } else if (name == DistributedNotifications::hideDock) {
        dock_->hide();
    }
}

void AppDelegate::handHooksOn()
{
    for (const HookBatch::Hook& hook : hookBatch_.take())
        handleHook(hook.name, hook.object);
}

void AppDelegate::showSettings()
{
    dock_->dismissAllFlyouts();
    settings_.show();
}

} // namespace pellorin
