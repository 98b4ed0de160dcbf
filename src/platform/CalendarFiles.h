#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <any>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace pellorin {

// One calendar found on disk: a folder of .ics files (a vdir) or a single .ics file.
struct CalendarFileCalendar {
    QString id;     // its canonical path
    QString title;  // the vdir "displayname", else X-WR-CALNAME or NAME, else the folder or file name
    QString source; // the account folder's name for a calendar two levels below a source, else empty
    std::optional<std::uint32_t> colorRgb; // 0xRRGGBB; none without a colour

    bool operator==(const CalendarFileCalendar&) const = default;
};

// One occurrence of an event in the window read.
struct CalendarFileEvent {
    QString itemIdentifier; // the calendar's id, "/", the UID
    QString title;          // empty without a SUMMARY
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;  // dates are local midnights, the end exclusive
    QString calendarID;
    QString location;       // trimmed; empty without one

    bool operator==(const CalendarFileEvent&) const = default;
};

struct CalendarFilesReading {
    QList<CalendarFileCalendar> calendars;
    QList<CalendarFileEvent> events;
    // The paths to watch for changes: sources, the folders in them, single files and their folders.
    QStringList watchedPaths;
    // The first source or calendar folder that exists but cannot be read; empty when all can.
    QString unreadablePath;
    // What the store's preparation made of this reading on the reader's thread; empty without one.
    std::any prepared;
};

// What a user of the readings makes of each one, run on the reader's worker thread before the
// reading is handed over, so the main thread only takes over what it made. It must touch
// nothing the main thread uses.
using CalendarReadingPreparation = std::function<std::any(const CalendarFilesReading&)>;

// Reads the calendars a user keeps as iCalendar files and expands their events' occurrences
// (RRULE, RDATE, EXDATE, RECURRENCE-ID overrides; cancelled events and instances left out) in
// a window. Only regular files up to kMaxFileBytes are read (a link to a device, a FIFO or a
// folder is skipped and logged, and never blocks). What expansion needs of each file is kept
// in a compact form, by path and the file's identity (inode, size, modification and change
// times), so a reread parses only the files that changed. Not thread-safe: one thread uses an
// instance at a time.
class CalendarFiles {
public:
    // Each source is a folder holding calendar folders (directly, or one level deeper below
    // an account folder), a calendar folder itself, or a single .ics file.
    explicit CalendarFiles(QStringList sources);
    ~CalendarFiles();
    CalendarFiles(const CalendarFiles&) = delete;
    CalendarFiles& operator=(const CalendarFiles&) = delete;

    CalendarFilesReading read(const QDateTime& from, const QDateTime& to);

    // Set from another thread to end a read early; the reading it returns is then partial.
    void setCancel(std::shared_ptr<std::atomic<bool>> cancel) { cancel_ = std::move(cancel); }

    // Called on the reading thread with each path of watchedPaths before the read lists or
    // reads it, so that a watch set there misses nothing that changes after the listing.
    using Watch = std::function<void(const QString& path)>;
    void setWatch(Watch watch) { watch_ = std::move(watch); }

    // How many files the last read parsed (the others came from the cache).
    int lastParsedCount() const { return parsedCount_; }

    // The largest file read; real calendars, even years of exported events, stay far below.
    static constexpr std::int64_t kMaxFileBytes = 64 * 1024 * 1024;
    // The most occurrences one event shows in the window read.
    static constexpr int kOccurrenceLimit = 20000;
    // How long the rules of one read may take together; rules left then stop where they are.
    static constexpr std::chrono::milliseconds kExpansionBudget{2000};

    // The sources used when the settings name none: $XDG_DATA_HOME/calendars and the
    // desktop's local calendar file.
    static QStringList defaultSources();

    struct ParsedFile;

private:
    const ParsedFile* parsed(const QString& path);
    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    QStringList sources_;
    QHash<QString, std::shared_ptr<ParsedFile>> cache_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    Watch watch_;
    int parsedCount_ = 0;
};

} // namespace pellorin
