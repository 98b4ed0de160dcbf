#include "app/SaveOnExit.h"

#include "platform/UnixSignalWatcher.h"
#include "store/AppStore.h"
#include "store/PersistenceLog.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <cstdlib>
#include <utility>

namespace pellorin {

namespace {

// The store whose pending save the exit handler writes; cleared when the store goes away,
// so a normal end (where the store is released with the application) leaves nothing to do.
AppStore* storeAtExit = nullptr;

void flushAtExit()
{
    if (AppStore* store = std::exchange(storeAtExit, nullptr))
        store->flushPendingSave();
}

} // namespace

void saveOnExit(QGuiApplication& app, AppStore& store, UnixSignalWatcher& signalWatcher)
{
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &store, &AppStore::flushPendingSave);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &store,
                     [&store](QSessionManager&) { store.flushPendingSave(); });

    // Objects made after the handler is registered are destroyed before it runs: the log
    // category a failed save writes to is made now.
    (void)persistenceLog();
    storeAtExit = &store;
    QObject::connect(&store, &QObject::destroyed, [gone = &store] {
        if (storeAtExit == gone)
            storeAtExit = nullptr;
    });
    static const bool registered = std::atexit(&flushAtExit) == 0;
    (void)registered;
}

} // namespace pellorin
