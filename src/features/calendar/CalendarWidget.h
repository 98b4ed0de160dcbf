#pragma once

#include "dock/DockCardView.h"
#include "features/calendar/model/AgendaEvent.h"
#include "features/calendar/model/CalendarSettings.h"
#include "platform/DateFormats.h"
#include "store/model/HourStyle.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pellorin {

class AppStore;
class CalendarService;
class RollingText;

// The calendar card: the event under way or next today, or that nothing more is on today
// (with tomorrow's first event), or a message while access is missing or the first load
// has not come. Worked out afresh at each change of the service, the settings it shows, the
// zone or the locale the clocks keep (LocalTime), and as the clock reaches a moment that can
// change it (a minute, or a whole number of minutes from an event's start or end); a click
// or right click runs `onTap`.
class CalendarWidget final : public DockCardView {
    Q_OBJECT

public:
    struct Reading {
        enum class Kind { event, clear, message };
        Kind kind = Kind::message;
        // event
        AgendaEvent event;
        QString leadIn;
        QString range;
        std::optional<QString> foot;
        // clear: the title; message: the text
        QString title;
        std::optional<std::pair<QString, QString>> tomorrow; // when, title
        // message
        QString symbol;
        QString spoken;
        // What is spoken without any event's title, for the debug log.
        QString logged;

        bool operator==(const Reading&) const = default;
    };

    // `service` none: only the preview's sample is shown.
    CalendarWidget(AppStore& store, CalendarService* service, std::function<void()> onTap, QWidget* parent = nullptr);

    static Reading reading(const AppStore& store, const CalendarService* service, bool preview,
                           const QTimeZone& zone = QTimeZone::systemTimeZone(),
                           const QString& locale = DateFormats::timeLocale());
    static Reading eventReading(const AgendaEvent& event, int laterCount, const QDateTime& now,
                                HourStyle style, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                                const QString& locale = DateFormats::timeLocale());

    const Reading& currentReading() const { return reading_; }
    // The lead-in as drawn: a new one rolls in, counting up, on a spring of response 0.45 s and
    // damping fraction 0.85.
    const RollingText& leadIn() const { return *leadIn_; }
    // How many times the reading was worked out.
    std::uint64_t readingsMade() const { return readingsMade_; }

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    AppStore& store_;
    CalendarService* service_;
    Reading reading_;
    RollingText* leadIn_;
    // What the reading was made from, and the moments (milliseconds since the epoch) from
    // which and up to which it holds; none once the service changed.
    struct Made {
        CalendarSettings settings;
        HourStyle style{};
        std::uint64_t localRevision = 0;
        bool preview = false;
        std::int64_t from = 0;
        std::int64_t until = 0;
    };
    std::optional<Made> made_;
    // The seconds past a minute (in milliseconds) at which the service's timed events start or
    // end, but for whole minutes; none until asked after each change of the service.
    std::optional<std::vector<std::int64_t>> eventPhases_;
    std::uint64_t readingsMade_ = 0;
};

// The clock text of a moment: "9:05 PM" on the 12-hour clock, "21:05" on the 24-hour clock.
QString agendaClockText(const QDateTime& moment, HourStyle style, const QTimeZone& zone);

} // namespace pellorin
