#include "platform/FileCalendarStore.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace pellorin;

namespace {

void writeEventFile(const QString& path, const QByteArray& uid)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
               "\r\nDTSTART:20260310T100000Z\r\nSUMMARY:" + uid + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
}

// Settings in `home` that read `calendars` and record the access as allowed; their file.
QString allowedSettings(const QTemporaryDir& home, const QString& calendars)
{
    const QString file = home.path() + "/Pellorin.conf";
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue("calendar/sources", QStringList{calendars});
    settings.setValue("calendar/access", "allowed");
    return file;
}

} // namespace

TEST(FileCalendarStore, AsksOnceThenLoadsAndReportsChanges)
{
    QTemporaryDir home;
    const QString calendars = home.path() + "/calendars";
    const QString settingsFile = home.path() + "/Pellorin.conf";
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue("calendar/sources", QStringList{calendars});
    }
    writeEventFile(calendars + "/work/a.ics", "a");

    FileCalendarStore store(settingsFile);
    EXPECT_EQ(store.sources(), QStringList{calendars});
    EXPECT_EQ(store.access(), CalendarStore::Access::notAsked);
    QSignalSpy answered(&store, &CalendarStore::accessRequestFinished);
    store.requestAccess();
    QTRY_COMPARE(answered.size(), 1);
    EXPECT_EQ(store.access(), CalendarStore::Access::allowed);
    EXPECT_EQ(FileCalendarStore(settingsFile).access(), CalendarStore::Access::allowed); // kept

    QSignalSpy loaded(&store, &CalendarStore::loaded);
    const QDateTime from(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc());
    store.load(from, from.addDays(2));
    const std::uint64_t newest = store.load(from, from.addDays(2));
    QTRY_COMPARE(loaded.size(), 1);
    EXPECT_EQ(loaded[0][0].value<std::uint64_t>(), newest); // the older load is superseded
    const auto reading = loaded[0][1].value<CalendarFilesReading>();
    ASSERT_EQ(reading.events.size(), 1);
    EXPECT_EQ(reading.calendars.value(0).title, QStringLiteral("work"));

    QSignalSpy changed(&store, &CalendarStore::changed);
    writeEventFile(calendars + "/work/b.ics", "b");
    QTRY_COMPARE(changed.size(), 1);
    store.load(from, from.addDays(2));
    QTRY_COMPARE(loaded.size(), 2);
    EXPECT_EQ(loaded[1][1].value<CalendarFilesReading>().events.size(), 2);

    // A file replaced by a rename, as synchronisers write, is still seen.
    writeEventFile(home.path() + "/new.ics", "c");
    QFile::remove(calendars + "/work/a.ics");
    ASSERT_TRUE(QFile::rename(home.path() + "/new.ics", calendars + "/work/a.ics"));
    QTRY_COMPARE(changed.size(), 2);

    // And so is a file rewritten where it is, as an editor saves: its folder's entries stay.
    store.load(from, from.addDays(2));
    QTRY_COMPARE(loaded.size(), 3);
    changed.clear();
    writeEventFile(calendars + "/work/b.ics", "B");
    QTRY_VERIFY(!changed.isEmpty());
}

TEST(FileCalendarStore, PreparesEachReadingOnItsReaderThreadBeforeHandingItOver)
{
    QTemporaryDir home;
    const QString calendars = home.path() + "/calendars";
    const QString settingsFile = allowedSettings(home, calendars);
    writeEventFile(calendars + "/work/a.ics", "a");
    writeEventFile(calendars + "/work/b.ics", "b");

    struct Prepared {
        QThread* thread = nullptr;
        qsizetype events = 0;
    };
    FileCalendarStore store(settingsFile);
    store.setPreparation([](const CalendarFilesReading& reading) {
        return std::any(Prepared{QThread::currentThread(), reading.events.size()});
    });
    QSignalSpy loaded(&store, &CalendarStore::loaded);
    const QDateTime from(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc());
    store.load(from, from.addDays(2));
    QTRY_COMPARE(loaded.size(), 1);
    const auto reading = loaded[0][1].value<CalendarFilesReading>();
    const auto* prepared = std::any_cast<Prepared>(&reading.prepared);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->events, 2);
    EXPECT_NE(prepared->thread, nullptr);
    EXPECT_NE(prepared->thread, QThread::currentThread());
}

TEST(FileCalendarStore, FindsASourceCreatedLater)
{
    QTemporaryDir home;
    const QString settingsFile = allowedSettings(home, home.path() + "/calendars");
    FileCalendarStore store(settingsFile);
    EXPECT_EQ(store.access(), CalendarStore::Access::allowed); // a missing source holds no calendars
    QSignalSpy loaded(&store, &CalendarStore::loaded);
    store.load(QDateTime::currentDateTime(), QDateTime::currentDateTime().addDays(2));
    QTRY_COMPARE(loaded.size(), 1);
    EXPECT_TRUE(loaded[0][1].value<CalendarFilesReading>().calendars.isEmpty());
    QSignalSpy changed(&store, &CalendarStore::changed);
    writeEventFile(home.path() + "/calendars/work/a.ics", "a");
    QTRY_VERIFY(changed.size() >= 1);
}

TEST(FileCalendarStore, TheWorkerThreadRunsOnlyWhileAReadIsAskedFor)
{
    QTemporaryDir home;
    const QString calendars = home.path() + "/calendars";
    const QString settingsFile = allowedSettings(home, calendars);
    writeEventFile(calendars + "/work/a.ics", "a");
    FileCalendarStore store(settingsFile);
    auto* const worker = store.findChild<QThread*>();
    ASSERT_NE(worker, nullptr);
    EXPECT_FALSE(worker->isRunning()); // nothing asked yet

    QSignalSpy loaded(&store, &CalendarStore::loaded);
    const QDateTime from(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Asked again right after an answer, while the thread may still be stopping, and
        // after it has stopped: every newest read is answered.
        const std::uint64_t newest = store.load(from, from.addDays(2));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), round, 30000);
        EXPECT_EQ(loaded.last()[0].value<std::uint64_t>(), newest);
        EXPECT_EQ(loaded.last()[1].value<CalendarFilesReading>().events.size(), 1);
        if (round == 2)
            QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 30000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 30000);
}

// A sync tool makes a calendar folder and writes files into it: its first file is reported
// though the folder was read empty, and a file that lands after a read has listed the folder
// is reported however long the rest of the read takes (the read is held open in its
// preparation until the file is there).
TEST(FileCalendarStore, ReportsEveryFileWrittenIntoANewFolder)
{
    QTemporaryDir home;
    const QString calendars = home.path() + "/calendars";
    const QString settingsFile = allowedSettings(home, calendars);
    writeEventFile(calendars + "/work/a.ics", "a");

    struct Hold {
        std::atomic<bool> armed = false;
        QSemaphore entered;
        QSemaphore released;
    };
    const auto hold = std::make_shared<Hold>();
    const auto releaseAtEnd = qScopeGuard([hold] { hold->released.release(); });
    FileCalendarStore store(settingsFile);
    store.setPreparation([hold](const CalendarFilesReading&) {
        if (hold->armed.exchange(false)) {
            hold->entered.release();
            hold->released.tryAcquire(1, 60000);
        }
        return std::any();
    });
    QSignalSpy loaded(&store, &CalendarStore::loaded);
    QSignalSpy changed(&store, &CalendarStore::changed);
    const QDateTime from(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc());
    const auto titlesIn = [&](const QString& folder) {
        const QString id = QFileInfo(folder).canonicalFilePath();
        QStringList titles;
        for (const CalendarFileEvent& event : loaded.last()[1].value<CalendarFilesReading>().events)
            if (!id.isEmpty() && event.calendarID == id)
                titles.append(event.title);
        titles.sort();
        return titles;
    };

    // A calendar folder right in the source, and one below an account folder made with it.
    for (const QString& folder : {calendars + "/new", calendars + "/acme/new"}) {
        SCOPED_TRACE(folder.toStdString());
        loaded.clear();
        store.load(from, from.addDays(2));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
        // The folder appears, and is read while it is empty: its first file is reported.
        changed.clear();
        ASSERT_TRUE(QDir().mkpath(folder));
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 30000);
        loaded.clear();
        store.load(from, from.addDays(2));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
        changed.clear();
        writeEventFile(folder + "/first.ics", "first");
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 30000);
        hold->armed = true;
        loaded.clear();
        store.load(from, from.addDays(2));
        // The read has listed the new folder and is held before it is done.
        QTRY_VERIFY_WITH_TIMEOUT(hold->entered.tryAcquire(), 30000);
        changed.clear();
        writeEventFile(folder + "/second.ics", "second");
        hold->released.release();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
        EXPECT_EQ(titlesIn(folder), QStringList{"first"});
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 30000);
        store.load(from, from.addDays(2));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 2, 30000);
        EXPECT_EQ(titlesIn(folder), (QStringList{"first", "second"}));
    }
}
