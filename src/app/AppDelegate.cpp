#include "app/AppDelegate.h"

#include "app/AppEvents.h"
#include "app/LaunchOptions.h"
#include "dock/DockTypeface.h"
#include "features/hydration/HydrationNotifier.h"
#include "platform/DesktopNotifications.h"
#include "shell/DockWindowController.h"
#include "platform/DistributedNotifications.h"
#include "settings/SettingsWindowController.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"

#include <QLoggingCategory>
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
    // Not built yet: the updater. Obtain Updater.shared; unless underTestRunner(), start the
    // update framework through Updater.controller and ask it for a background check.
}

void AppDelegate::followBatteryReadings()
{
    // Not built yet: the battery monitor. Follow BatteryMonitor.shared's readings on the main
    // thread; each one with a battery present goes to store_.recordBatteryReading.
}

void AppDelegate::importBatteryHistory()
{
    // Not built yet: the power-log reader. Away from the main thread, read the samples of the
    // last 172,800 s at 300 s spacing; when there are any, hand them to
    // store_.mergeBatteryHistory on the main thread.
}

void AppDelegate::startPrivacyCover()
{
    // Not built yet: the privacy cover. Start ScreenBlur.shared (it follows the stored mode).
}

void AppDelegate::bindClipboard()
{
    // Not built yet: the clipboard watcher. Bind ClipboardWatcher.shared to store_.
}

void AppDelegate::startDock()
{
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
    // Not built yet: What's New. Always make the WhatsNewController over store_ (it answers
    // "PellorinOpenWhatsNew"); when isApplicationBundle() and not underTestRunner(), run its
    // check at launch.
}

void AppDelegate::makeUpdatePanel()
{
    // Not built yet: the update-available panel. Only when isApplicationBundle() and not
    // underTestRunner(): make the UpdateAvailableController over Updater.shared.
}

void AppDelegate::followActivationPolicy()
{
    // "Icon in the taskbar": whether our own windows have a taskbar entry, from now on. The
    // What's New panel follows it too once it exists.
    const auto follow = [this] {
        const bool shows = store_.state().appearance.showsDockIcon;
        if (showsDockIcon_ == shows)
            return;
        showsDockIcon_ = shows;
        settings_.setShowsTaskbarEntry(shows);
    };
    connect(&store_, &AppStore::stateChanged, this, follow);
    follow();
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
    connect(hooks_, &DistributedNotifications::received, this, &AppDelegate::handleHook);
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
        // Not built yet: the privacy cover. The object exactly "clear": ScreenBlur.shared
        // dismisses with the reason "debug hook"; anything else or none: ScreenBlur.shared
        // takes the mode stored in store_.state().privacy's cover.
    } else if (name == DistributedNotifications::updateAvailable) {
        // Not built yet: the updater. Updater.shared previews an available update of the
        // object as version (none or not a string: "1.6.1") and build "9".
    } else if (name == DistributedNotifications::clipboardPreview) {
        dock_->previewNewestClip();
    } else if (name == DistributedNotifications::revealDock) {
        dock_->reveal();
    } else if (name == DistributedNotifications::hideDock) {
        dock_->hide();
    }
}

void AppDelegate::showSettings()
{
    dock_->dismissAllFlyouts();
    settings_.show();
}

} // namespace pellorin
