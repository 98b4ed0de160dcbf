#include "platform/UnixSignalWatcher.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellorin"));
    QApplication::setDesktopFileName(QStringLiteral("app.pellorin.Pellorin"));
    QApplication::setQuitOnLastWindowClosed(false);

    pellorin::UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &pellorin::UnixSignalWatcher::terminationRequested, &app, &QApplication::quit);

    // The state is loaded before the event loop runs.
    pellorin::AppStore& store = pellorin::AppStore::shared();

    // A change made just before the end is still written.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &store, &pellorin::AppStore::flushPendingSave);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &store,
                     [&store](QSessionManager&) { store.flushPendingSave(); });

    return QApplication::exec();
}
