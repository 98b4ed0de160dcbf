#include "app/AfterFirstFrame.h"
#include "app/AppDelegate.h"
#include "app/AppEvents.h"
#include "app/LaunchOptions.h"
#include "app/MenuBarPresence.h"
#include "app/Relaunch.h"
#include "app/SaveOnExit.h"
#include "app/StallWatch.h"
#include "app/StatusMenu.h"
#include "app/StoreTicker.h"
#include "app/SystemAppearance.h"
#include "dock/BackdropMonitor.h"
#include "dock/LookNotifier.h"
#include "platform/DistributedNotifications.h"
#include "platform/HeapTrim.h"
#include "platform/LocaleNames.h"
#include "platform/SingleInstance.h"
#include "platform/UnixSignalWatcher.h"
#include "settings/SettingsWindowController.h"
#include "store/AppStore.h"
#include "updates/model/RunningVersion.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <memory>

// What this copy trusts for updates comes from the build: the release build's key and feed, or
// a test program's own key and certificate authority (which no release ever carries).
#ifndef PELLORIN_UPDATE_PUBLIC_KEY
#define PELLORIN_UPDATE_PUBLIC_KEY ""
#endif
#ifndef PELLORIN_UPDATE_FEED_URL
#define PELLORIN_UPDATE_FEED_URL ""
#endif

namespace {

constexpr int kStartOverMs = 5000;

pellorin::AppDelegate::UpdateTrust builtInUpdateTrust()
{
    pellorin::AppDelegate::UpdateTrust trust{QByteArrayLiteral(PELLORIN_UPDATE_PUBLIC_KEY),
                                             QStringLiteral(PELLORIN_UPDATE_FEED_URL), {}};
#ifdef PELLORIN_UPDATE_TEST_AUTHORITY
    QFile authority(QStringLiteral(PELLORIN_UPDATE_TEST_AUTHORITY));
    if (authority.open(QIODevice::ReadOnly))
        trust.certificates = authority.readAll();
#endif
    return trust;
}

} // namespace

int main(int argc, char** argv)
{
    // A watched run counts its launch from here.
    pellorin::StallWatch::noteLaunchBegan();
    // "--help" needs no display: it is answered before the application connects to one.
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    if (pellorin::LaunchOptions::parse(arguments).help) {
        std::fputs(pellorin::LaunchOptions::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // A later launch hands its command line to the running instance and leaves, before it
    // connects to the display or loads anything of its own.
    if (const auto handedOver = pellorin::SingleInstance::handOverToRunning(arguments))
        return *handedOver == pellorin::SingleInstance::Role::forwarded ? 0 : 1;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellorin"));
    QApplication::setApplicationVersion(pellorin::runningVersion());
    QApplication::setDesktopFileName(QStringLiteral("app.pellorin.Pellorin"));
    QApplication::setQuitOnLastWindowClosed(false);
    // A C locale names no language: texts are then formatted as in English (United States).
    pellorin::LocaleNames::useEnglishForCLocale();

    // Created before anything else, so a stop signal from the start on ends in good order.
    pellorin::UnixSignalWatcher signalWatcher;

    const pellorin::LaunchOptions options = pellorin::LaunchOptions::parse(QCoreApplication::arguments());

    // One Pellorin per session: a launch that finds the name taken after all (another one
    // started meanwhile) hands its command line over and leaves, before it reads or writes any
    // state.
    pellorin::SingleInstance singleInstance;
    switch (singleInstance.start(QCoreApplication::arguments())) {
    case pellorin::SingleInstance::Role::forwarded:
        return 0;
    case pellorin::SingleInstance::Role::forwardFailed:
        return 1;
    case pellorin::SingleInstance::Role::primary:
    case pellorin::SingleInstance::Role::alone:
        break;
    }
    // Nothing runs that could be quit.
    if (options.quit)
        return 0;

    // From here on a watched run logs what holds the main thread, the rest of the launch too.
    pellorin::StallWatch::startIfAsked(&app);
    pellorin::StallWatch::launchStepEnded(QStringLiteral("the application made"));

    // The state is loaded before the event loop runs.
    pellorin::AppStore& store = pellorin::AppStore::shared();
    pellorin::StallWatch::launchStepEnded(QStringLiteral("the state loaded"));
    // Its tick rides on the frames of the parts that move at rest instead of a wake-up of its own.
    const pellorin::StoreTicker ticker(store);
    store.setSystemIsDarkSource([] { return pellorin::SystemAppearance::shared().isDark(); });
    // The dock, open flyouts and the toast restyle when the desktop turns dark or light, and the
    // cards drawn over the desktop read its dark picture then.
    QObject::connect(&pellorin::SystemAppearance::shared(), &pellorin::SystemAppearance::changed, &store,
                     &pellorin::AppStore::systemAppearanceChanged);
    QObject::connect(&pellorin::SystemAppearance::shared(), &pellorin::SystemAppearance::changed,
                     &pellorin::LookNotifier::shared(), &pellorin::LookNotifier::systemAppearanceChanged);
    pellorin::BackdropMonitor::shared().setDesktopIsDarkSource(
        [] { return pellorin::SystemAppearance::shared().isDark(); });

    // A change made just before the end is still written.
    pellorin::saveOnExit(app, store, signalWatcher);

    // The tray item follows the stored setting from here on.
    pellorin::MenuBarPresence menuBarPresence(store);

    pellorin::SettingsWindowController::Services settingsServices;
    settingsServices.openWhatsNew = [] { emit pellorin::AppEvents::shared().openWhatsNew(); };
    pellorin::SettingsWindowController settings(store, std::move(settingsServices));
    // Page changes cross-fade while the desktop asks for less motion.
    settings.setReduceMotion(pellorin::SystemAppearance::shared().reducesMotion());
    QObject::connect(&pellorin::SystemAppearance::shared(), &pellorin::SystemAppearance::reducesMotionChanged,
                     &settings, &pellorin::SettingsWindowController::setReduceMotion);
    pellorin::DistributedNotifications hooks;
    pellorin::AppDelegate delegate(store, settings, QCoreApplication::arguments());
    delegate.setHooks(&hooks);
    delegate.setUpdateTrust(builtInUpdateTrust());
    delegate.setRelaunch([&](const QString& program) { pellorin::relaunchInto(program, store, singleInstance); });
    QObject::connect(&singleInstance, &pellorin::SingleInstance::commandLineReceived, &delegate,
                     &pellorin::AppDelegate::handleCommandLine);
    delegate.applicationDidFinishLaunching();
    pellorin::StallWatch::launchStepEnded(QStringLiteral("the dock made"));
    // The tray item (its icon theme looked up, the tray host asked over the bus) is made once
    // the dock's first frame is on the screen, not on its way there.
    std::unique_ptr<pellorin::StatusMenu> statusMenu;
    pellorin::afterFirstFrame(&app, [&] {
        statusMenu = std::make_unique<pellorin::StatusMenu>(menuBarPresence);
    });
    // A few seconds on, the dock has painted, loaded its plugins and formatted its first texts:
    // the heap's pages that only the start used are given back then.
    QTimer::singleShot(kStartOverMs, &app, [] { pellorin::trimHeap(); });

    return QApplication::exec();
}
