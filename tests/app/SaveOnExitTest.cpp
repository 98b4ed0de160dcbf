#include "app/SaveOnExit.h"

#include "platform/UnixSignalWatcher.h"
#include "store/AppStore.h"
#include "store/FileStatePersistence.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace pellorin;

// A change still waiting for its debounce is on disk once a stop signal has ended the
// event loop.
TEST(SaveOnExit, AStopSignalWritesThePendingSave)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + QStringLiteral("/state.json");
    bool before = false;
    {
        AppStore store(std::make_unique<FileStatePersistence>(path), &Date::now, false);
        UnixSignalWatcher watcher;
        saveOnExit(*qApp, store, watcher);
        before = store.state().battery.showsPercentage;
        store.toggleBatteryDetail(BatterySettings::CardDetail::percentage);
        ASSERT_TRUE(store.hasPendingSave());

        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        QApplication::exec();
    }
    const auto saved = FileStatePersistence(path).load();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->battery.showsPercentage, !before);
}
