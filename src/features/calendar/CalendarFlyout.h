#pragma once

#include "features/calendar/Agenda.h"

#include "features/calendar/model/AgendaEvent.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <set>

class QVBoxLayout;

namespace pellorin {

class AppStore;
class CalendarAgendaRows;
class CalendarHero;
class CalendarSectionTitle;
class CalendarService;
class CalendarToggleRow;
class FlyoutCaption;
class FlyoutCard;
class FlyoutHeader;

// The calendar card's flyout: "Up Next" with today's date; the access row, the wait text or
// the agenda (hero, today, tomorrow, the calendars to hide or show); and the footer. The
// pieces are made again only when the layout signature changes (then `needsRelayout`); every
// other change of the agenda (the rows, the day counts, the caption under tomorrow) and the
// store's tick are followed in place.
class CalendarFlyout final : public QWidget {
    Q_OBJECT

public:
    static constexpr double width = 380;

    CalendarFlyout(AppStore& store, CalendarService& service, QWidget* parent = nullptr);
    ~CalendarFlyout() override;

    // What the panel's size follows: the access, the loading, the featured event and whether
    // it has a location (or whether tomorrow has one), and the capped counts of today's and
    // tomorrow's events and of the calendars.
    static QString layoutSignature(CalendarAccess access, bool hasLoaded, const QList<AgendaEvent>& events,
                                   const QList<AgendaCalendar>& calendars, const std::set<QString>& hidden,
                                   qint64 minute);
    // The same over an agenda made already, at the minute the signature is for.
    static QString layoutSignature(CalendarAccess access, bool hasLoaded, const Agenda& agenda,
                                   const QList<AgendaCalendar>& calendars);

    FlyoutCard* card() const { return card_; }
    CalendarHero* hero() const { return hero_; }
    CalendarAgendaRows* todayRows() const { return today_; }
    CalendarAgendaRows* tomorrowRows() const { return tomorrow_; }
    CalendarSectionTitle* todayTitle() const { return todayTitle_; }
    CalendarSectionTitle* tomorrowTitle() const { return tomorrowTitle_; }
    // "and 2 more" under tomorrow's rows; none with three events or fewer.
    FlyoutCaption* tomorrowMore() const { return tomorrowMore_; }
    QList<CalendarToggleRow*> calendarRows() const { return calendarRows_; }

signals:
    void needsRelayout();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void rebuild();

    AppStore& store_;
    CalendarService& service_;
    FlyoutCard* card_;
    QWidget* content_;
    QVBoxLayout* column_;
    FlyoutHeader* header_;
    QWidget* middle_ = nullptr;
    CalendarHero* hero_ = nullptr;
    CalendarAgendaRows* today_ = nullptr;
    CalendarAgendaRows* tomorrow_ = nullptr;
    CalendarSectionTitle* todayTitle_ = nullptr;
    CalendarSectionTitle* tomorrowTitle_ = nullptr;
    FlyoutCaption* tomorrowMore_ = nullptr;
    QList<CalendarToggleRow*> calendarRows_;
    QString signature_;
    QString builtKey_;
};

} // namespace pellorin
