#include "app/SaveOnExit.h"

#include "features/stickies/StickyFlyout.h"
#include "features/stickies/StickySheet.h"
#include "features/stickies/StickyTextEdit.h"
#include "platform/UnixSignalWatcher.h"
#include "store/AppStore.h"
#include "store/coding/JsonCoding.h"
#include "store/FileStatePersistence.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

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

// Keys typed in a long sticky (shown whole, so the editor follows its changes one by one) and
// the program told to quit at once: the state file holds them, with the writes on the worker as
// in the running program.
TEST(SaveOnExit, TypingInALongStickyJustBeforeQuittingIsSaved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + QStringLiteral("/state.json");
    QString text;
    while (text.size() < 3 * StickyTextEdit::previewLength())
        text += QStringLiteral("a line of the sticky\n");
    {
        AppState state = AppState::defaultState(Date::now());
        StickyNote sticky;
        sticky.id = makeUuid();
        sticky.text = text;
        sticky.runs = {{10, true, false, false}, {text.size() - 10, false, false, false}};
        sticky.createdAt = sticky.updatedAt = Date::now();
        state.stickies.push_back(sticky);
        state.pinnedStickyID = sticky.id;
        FileStatePersistence(path).save(state);
    }
    {
        AppStore store(std::make_unique<FileStatePersistence>(path), &Date::now, false);
        store.saveInBackground();
        UnixSignalWatcher watcher;
        saveOnExit(*qApp, store, watcher);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* flyout = new StickyFlyout(store, &window);
        layout->addWidget(flyout);
        window.show();
        StickyTextEdit* view = flyout->sheet()->textView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->showsPreview(); }, 60000));
        QTextCursor caret = view->textCursor();
        caret.setPosition(5);
        view->setTextCursor(caret);
        QTest::keyClicks(view, "XYZ");
        view->moveCursor(QTextCursor::End);
        QTest::keyClicks(view, "end");

        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        QApplication::exec();
    }
    const auto saved = FileStatePersistence(path).load();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->stickies.size(), 1u);
    EXPECT_EQ(saved->stickies.front().text, text.first(5) + "XYZ" + text.sliced(5) + "end");
    // The bold start took the typed keys into it.
    ASSERT_FALSE(saved->stickies.front().runs.empty());
    EXPECT_EQ(saved->stickies.front().runs.front(), (StickyRun{13, true, false, false}));
}
