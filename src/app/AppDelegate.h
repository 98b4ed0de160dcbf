#pragma once

#include "app/HookBatch.h"
#include "shell/DockActionsSink.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace pellorin {

class AppStore;
class BatteryMonitor;
class DesktopNotifications;
class DistributedNotifications;
class HydrationNotifier;
class SettingsWindowController;
class UpdateAvailableController;
class WhatsNewController;

// The application's start-up: the one launch sequence that wires the services together,
// the answer to a reopen request (a plain second launch), the command-line switches and
// the hooks other programs send.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // How long after the launch "--open-flyout=" opens its flyout.
    static constexpr int kOpenFlyoutDelayMs = 500;
    // The hooks heard within this long of the first are handed on together, reduced
    // (HookBatch): a frame.
    static constexpr int kHookFrameMs = 16;

    AppDelegate(AppStore& store, SettingsWindowController& settings, QStringList arguments,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    // The hooks to listen to from the launch on (none: no hooks, as without a session bus).
    void setHooks(DistributedNotifications* hooks) { hooks_ = hooks; }
    // Takes the place of the dock window the launch would make.
    void setDockActions(std::unique_ptr<DockActionsSink> dock) { dock_ = std::move(dock); }
    // Takes the place of the program's battery monitor from the launch on.
    void setBatteryMonitor(BatteryMonitor* monitor) { battery_ = monitor; }

    // What this copy trusts for updates, as built into the program: the Base64 Ed25519 key
    // that signs feeds and archives, the feed's address ("UpdateFeedURL" in the user defaults
    // takes its place) and certificate authorities (PEM) trusted beside the system's.
    struct UpdateTrust {
        QByteArray publicKeyBase64;
        QString feedUrl;
        QByteArray certificates;
    };
    void setUpdateTrust(UpdateTrust trust) { updateTrust_ = std::move(trust); }
    // Starts `program`, the build just put in place, instead of this process.
    void setRelaunch(std::function<void(const QString& program)> relaunch) { relaunch_ = std::move(relaunch); }

    // Runs the launch sequence, once.
    void applicationDidFinishLaunching();

    // A request to reopen: closes the flyouts and shows Settings once the launch has made
    // the dock; answers true in every case.
    bool applicationShouldHandleReopen();

    // The command line of a later launch, handed over by the single-instance check.
    void handleCommandLine(const QStringList& arguments);

    // One hook from another program, by name, with its object when it carried a string. The
    // hooks heard on the bus come here a frame's worth at a time, reduced (HookBatch).
    void handleHook(const QString& name, const std::optional<QString>& object);

    // The running program is a test program, not the built or installed Pellorin.
    static bool underTestRunner();
    // Running as the built or installed program.
    static bool isApplicationBundle() { return !underTestRunner(); }

    // The drink-water notifier, made by the launch's last step when running as the program.
    HydrationNotifier* notifier() const { return notifier_.get(); }
    // What's New, made by the launch in every case.
    WhatsNewController* whatsNew() const { return whatsNew_.get(); }
    // The update panel's owner, made by the launch when running as the program.
    UpdateAvailableController* updatePanel() const { return updatePanel_.get(); }

private:
    // The launch sequence, step by step, in this order.
    void registerTypeface();
    void startUpdater();
    void followBatteryReadings();
    void importBatteryHistory();
    void startPrivacyCover();
    void bindClipboard();
    void startWeather();
    void startDock();
    void makeWhatsNew();
    void makeUpdatePanel();
    void followActivationPolicy();
    void handleOpenSettingsSwitch();
    void registerHooks();
    void handleOpenFlyoutSwitch();
    void setUpHydrationNotifier();

    void showSettings();
    void handHooksOn();

    AppStore& store_;
    SettingsWindowController& settings_;
    QStringList arguments_;
    DistributedNotifications* hooks_ = nullptr;
    HookBatch hookBatch_;
    QTimer hookFrame_;
    std::unique_ptr<DockActionsSink> dock_;
    BatteryMonitor* battery_ = nullptr;
    bool dockMade_ = false;
    bool launched_ = false;
    UpdateTrust updateTrust_;
    std::function<void(const QString&)> relaunch_;
    std::unique_ptr<DesktopNotifications> notifications_;
    std::unique_ptr<HydrationNotifier> notifier_;
    std::unique_ptr<WhatsNewController> whatsNew_;
    std::unique_ptr<UpdateAvailableController> updatePanel_;
};

} // namespace pellorin
