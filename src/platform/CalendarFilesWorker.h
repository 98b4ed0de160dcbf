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
    CalendarFilesWorker(QStringList sources, std::shared_ptr<std::atomic<bool>> cancel) : files_(std::move(sources))
    {
        files_.setCancel(std::move(cancel));
    }

    // Only the newest request is worth the work; older ones queued behind it are dropped.
    void read(std::uint64_t ticket, const QDateTime& from, const QDateTime& to)
    {
        if (ticket < *newest)
            return;
        emit done(ticket, files_.read(from, to));
    }

    std::shared_ptr<std::atomic<std::uint64_t>> newest = std::make_shared<std::atomic<std::uint64_t>>(0);

signals:
    void done(std::uint64_t ticket, const pellorin::CalendarFilesReading& reading);

private:
    CalendarFiles files_;
};

} // namespace pellorin
