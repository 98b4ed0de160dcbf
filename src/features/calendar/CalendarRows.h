#pragma once

#include "features/calendar/Agenda.h"
#include "features/calendar/model/AgendaEvent.h"
#include "flyout/EnvironmentSized.h"
#include "flyout/FlyoutRows.h"
#include "store/model/HourStyle.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace pellorin {

class RollingText;
class SymbolReplace;

// A day's events as one-line rows: start time, calendar colour dot and title; events that
// are over dimmed, the featured one in bold. One widget draws every row; assistive
// technologies see one element per row, labelled with its spoken text.
class CalendarAgendaRows final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT

public:
    explicit CalendarAgendaRows(QWidget* parent = nullptr);

    void setRows(const QList<AgendaEvent>& events, std::optional<QString> highlighted, const QDateTime& now,
                 HourStyle style);
    const QList<AgendaEvent>& events() const { return events_; }
    // The time text of a row as drawn ("2:05 PM", "14:05", "All day").
    static QString timeText(const AgendaEvent& event, HourStyle style);
    // What assistive technologies read for a row: "Standup, 9:30 – 10:00 AM, over".
    static QString spokenText(const AgendaEvent& event, const QDateTime& now, HourStyle style);
    // The spoken text of the row at `index`, and where it is drawn.
    QString spokenRow(qsizetype index) const { return spokenText(events_.at(index), now_, style_); }
    QRect rowRect(qsizetype index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<AgendaEvent> events_;
    std::optional<QString> highlighted_;
    QDateTime now_;
    HourStyle style_ = HourStyle::system;
};

// One calendar as a clickable row: colour, title, optionally its account, and a check mark
// saying whether its events are in the agenda.
class CalendarToggleRow final : public FlyoutRowCard {
    Q_OBJECT

public:
    CalendarToggleRow(AgendaCalendar calendar, bool isShown, bool showsSource, std::function<void()> action,
                      QWidget* parent = nullptr);

    void setState(const AgendaCalendar& calendar, bool isShown, bool showsSource);
    const AgendaCalendar& calendar() const { return calendar_; }
    bool isShown() const { return isShown_; }
    // The check mark's symbol: a filled check while shown, an empty circle while hidden. A
    // change swaps it with the replace transition.
    static QString checkSymbol(bool isShown);
    const SymbolReplace& check() const { return *check_; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AgendaCalendar calendar_;
    bool isShown_;
    bool showsSource_;
    std::function<void()> action_;
    SymbolReplace* check_;
};

// The featured event of the flyout, or what is left of today and tomorrow without one.
class CalendarHero final : public FlyoutRowCard {
    Q_OBJECT

public:
    explicit CalendarHero(QWidget* parent = nullptr);

    // A new lead-in rolls in on the calendar's figure spring.
    void setAgenda(const Agenda& agenda, HourStyle style);
    const RollingText& leadIn() const { return *rollingLeadIn_; }
    // The lines as drawn, top to bottom (the lead-in and calendar title first with an event).
    QStringList lines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<AgendaEvent> event_;
    QString leadIn_;
    RollingText* rollingLeadIn_;
    QString range_;
    QString headline_;
    QString second_;
};

// A section's title with an optional count: "Today 3", read the same way.
class CalendarSectionTitle final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT

public:
    CalendarSectionTitle(QString title, std::optional<int> count, QWidget* parent = nullptr);
    void setCount(std::optional<int> count);
    std::optional<int> count() const { return count_; }
    // The count as drawn; a new count rolls in on the calendar's figure spring.
    const RollingText& rollingCount() const { return *rollingCount_; }
    QString spokenTitle() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::optional<int> count_;
    RollingText* rollingCount_;
};

} // namespace pellorin
