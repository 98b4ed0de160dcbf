#pragma once

#include "platform/CalendarStore.h"

#include <QList>

namespace pellorin::test {

// A calendar store the test drives: it records each load and answers when told to.
class FakeCalendarStore final : public CalendarStore {
public:
    struct Load {
        std::uint64_t ticket;
        QDateTime from;
        QDateTime to;
    };

    Access status = Access::notAsked;
    Access grantedStatus = Access::allowed; // what a request leads to
    CalendarFilesReading reading;
    QList<Load> loads;
    int requests = 0;
    CalendarReadingPreparation preparation;

    Access access() const override { return status; }
    void requestAccess() override
    {
        ++requests;
        status = grantedStatus;
        emit accessRequestFinished();
    }
    std::uint64_t load(const QDateTime& from, const QDateTime& to) override
    {
        loads.append({++lastTicket_, from, to});
        return lastTicket_;
    }
    QString unreadablePath() const override { return {}; }
    void setPreparation(CalendarReadingPreparation made) override { preparation = std::move(made); }

    // What the program's store does on its reader's thread: `reading` prepared as set.
    void prepare()
    {
        if (preparation)
            reading.prepared = preparation(reading);
    }

    // Answers the newest load with `reading`.
    void answer() { emit loaded(loads.last().ticket, reading); }
    // Answers a given load.
    void answer(const Load& load) { emit loaded(load.ticket, reading); }
    void touch() { emit changed(); }

private:
    std::uint64_t lastTicket_ = 0;
};

} // namespace pellorin::test
