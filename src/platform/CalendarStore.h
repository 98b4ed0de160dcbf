#pragma once

#include "platform/CalendarFiles.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>

namespace pellorin {

// The user's calendars, read-only: the permission to read them, the calendars and the
// events of a range, and a signal when they changed on disk.
class CalendarStore : public QObject {
    Q_OBJECT

public:
    enum class Access { allowed, notAsked, refused };

    using QObject::QObject;

    // Read afresh on each call.
    virtual Access access() const = 0;
    // Records the user's answer; `accessRequestFinished` follows on the main thread.
    virtual void requestAccess() = 0;
    // Reads the calendars and the occurrences in [from, to) off the main thread; `loaded`
    // follows with the returned ticket. A newer load supersedes an older one still running.
    virtual std::uint64_t load(const QDateTime& from, const QDateTime& to) = 0;
    // The folder that could not be read when access is refused; empty otherwise.
    virtual QString unreadablePath() const = 0;
    // Has every later reading prepared off the main thread (its `prepared`); a store that reads
    // on the main thread, or has no worker, leaves `prepared` empty.
    virtual void setPreparation(CalendarReadingPreparation) {}

signals:
    void accessRequestFinished();
    void loaded(std::uint64_t ticket, const pellorin::CalendarFilesReading& reading);
    void changed();
};

} // namespace pellorin
