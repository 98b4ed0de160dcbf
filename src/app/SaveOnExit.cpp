#include "app/SaveOnExit.h"

#include "platform/UnixSignalWatcher.h"
#include "store/AppStore.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace pellorin {

void saveOnExit(QGuiApplication& app, AppStore& store, UnixSignalWatcher& signalWatcher)
{
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &store, &AppStore::flushPendingSave);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &store,
                     [&store](QSessionManager&) { store.flushPendingSave(); });
}

} // namespace pellorin
