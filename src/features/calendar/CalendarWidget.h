#pragma once

#include "dock/DockCardView.h"
#include "features/calendar/model/AgendaEvent.h"
#include "features/clock/model/ClockSettings.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <utility>

namespace pellorin {

class AppStore;
class CalendarService;
class RollingText;

// The calendar card: the event under way or next today, or that nothing more is on today
// (with tomorrow's first event), or a message while access is missing or the first load
// has not come. Worked out afresh at every change of the store or the service; a click or
// right click runs `onTap`.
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
                           const QTimeZone& zone = QTimeZone::systemTimeZone());
    static Reading eventReading(const AgendaEvent& event, int laterCount, const QDateTime& now,
                                ClockSettings::HourStyle style, const QTimeZone& zone = QTimeZone::systemTimeZone());

    const Reading& currentReading() const { return reading_; }
    // The lead-in as drawn: a new one rolls in, counting up, on a spring of response 0.45 s and
    // damping fraction 0.85.
    const RollingText& leadIn() const { return *leadIn_; }

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    AppStore& store_;
    CalendarService* service_;
    Reading reading_;
    RollingText* leadIn_;
};

// The clock text of a moment: "9:05 PM" on the 12-hour clock, "21:05" on the 24-hour clock.
QString agendaClockText(const QDateTime& moment, ClockSettings::HourStyle style, const QTimeZone& zone);

} // namespace pellorin
