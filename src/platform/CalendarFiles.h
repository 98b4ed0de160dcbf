#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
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
    // The paths to watch for changes: sources, calendar folders and single files.
    QStringList watchedPaths;
    // The first source or calendar folder that exists but cannot be read; empty when all can.
    QString unreadablePath;
};

// Reads the calendars a user keeps as iCalendar files and expands their events' occurrences
// (RRULE, RDATE, EXDATE, RECURRENCE-ID overrides; cancelled ones left out) in a window.
// Parsed files are kept by path, size and modification time, so a reread parses only the
// files that changed. Not thread-safe: one thread uses an instance at a time.
class CalendarFiles {
public:
    // Each source is a folder holding calendar folders (directly, or one level deeper below
    // an account folder), a calendar folder itself, or a single .ics file.
    explicit CalendarFiles(QStringList sources);
    ~CalendarFiles();
    CalendarFiles(const CalendarFiles&) = delete;
    CalendarFiles& operator=(const CalendarFiles&) = delete;

    CalendarFilesReading read(const QDateTime& from, const QDateTime& to);

    // How many files the last read parsed (the others came from the cache).
    int lastParsedCount() const { return parsedCount_; }

    // The most occurrences one event's rule may step through before it is cut short.
    static constexpr int kExpansionLimit = 20000;

    // The sources used when the settings name none: $XDG_DATA_HOME/calendars and the
    // desktop's local calendar file.
    static QStringList defaultSources();

private:
    struct ParsedFile;
    const ParsedFile* parsed(const QString& path);

    QStringList sources_;
    QHash<QString, std::shared_ptr<ParsedFile>> cache_;
    int parsedCount_ = 0;
};

} // namespace pellorin
