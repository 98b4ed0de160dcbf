#pragma once

#include "platform/CalendarFiles.h"

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>

namespace pellorin {

// Owns the parser and its cache on the worker thread.
class CalendarFilesWorker : public QObject {
    Q_OBJECT

public:
    CalendarFilesWorker(QStringList sources, std::shared_ptr<std::atomic<bool>> cancel, CalendarFiles::Watch watch)
        : files_(std::move(sources))
    {
        files_.setCancel(std::move(cancel));
        files_.setWatch(std::move(watch));
    }

    // Only the newest request is worth the work; older ones queued behind it are dropped.
    void read(std::uint64_t ticket, const QDateTime& from, const QDateTime& to)
    {
        if (ticket < *newest)
            return;
        CalendarFilesReading reading = files_.read(from, to);
        // The same moments in UTC, turned once here: the agenda on the main thread compares
        // every event several times, and a local time costs a mktime at each comparison.
        for (CalendarFileEvent& event : reading.events) {
            event.start = event.start.toUTC();
            event.end = event.end.toUTC();
        }
        if (preparation_)
            reading.prepared = preparation_(reading);
        emit done(ticket, reading);
    }

    void setPreparation(CalendarReadingPreparation preparation) { preparation_ = std::move(preparation); }

    std::shared_ptr<std::atomic<std::uint64_t>> newest = std::make_shared<std::atomic<std::uint64_t>>(0);

signals:
    void done(std::uint64_t ticket, const pellorin::CalendarFilesReading& reading);

private:
    CalendarFiles files_;
    CalendarReadingPreparation preparation_;
};

} // namespace pellorin
