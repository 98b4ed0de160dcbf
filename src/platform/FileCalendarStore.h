#pragma once

#include "platform/CalendarStore.h"

#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>

class QThread;

namespace pellorin {

class CalendarFilesWorker;
class FolderContentWatch;

// The calendars kept as iCalendar files (CalendarFiles). The list of sources and the
// recorded access answer live in the program's settings file, under "calendar/sources" and
// "calendar/access". Files are parsed on one worker thread, which runs only while a read is
// asked for and which quitting never waits for; sources, the folders in them and single
// files are watched for changed entries and changed content, each from before the read lists
// it, and changes are reported 250 ms after the last one.
class FileCalendarStore : public CalendarStore {
    Q_OBJECT

public:
    static constexpr int kChangeDebounceMs = 250;

    // `settingsFile` empty: the program's settings file under $XDG_CONFIG_HOME/Pellorin/.
    explicit FileCalendarStore(QString settingsFile = {}, QObject* parent = nullptr);
    ~FileCalendarStore() override;

    // The program's one instance, made on first use on the main thread.
    static FileCalendarStore& shared();

    QStringList sources() const { return sources_; }

    Access access() const override;
    void requestAccess() override;
    std::uint64_t load(const QDateTime& from, const QDateTime& to) override;
    QString unreadablePath() const override;
    void setPreparation(CalendarReadingPreparation preparation) override;

private:
    void finished(std::uint64_t ticket, const CalendarFilesReading& reading);
    void watch(const QStringList& paths);
    bool accessRecorded() const;

    QString settingsFile_;
    QStringList sources_;
    QThread* thread_ = nullptr;
    CalendarFilesWorker* worker_ = nullptr;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    FolderContentWatch* watcher_ = nullptr;
    QTimer debounce_;
    std::uint64_t lastTicket_ = 0;
    std::uint64_t answeredTicket_ = 0;
};

} // namespace pellorin
