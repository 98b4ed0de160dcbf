/*
 * Builds the calendar flyout and keeps it in step with the store and the calendar service. Their
 * change signals, and a change of the look or size, lead to `refresh()`, which takes one agenda
 * and condenses it into a signature and a longer key. A new key makes `rebuild()` replace the part
 * between header and footer; a new signature also asks the panel to measure again. After that
 * `refresh()` pushes the current values into whatever pieces exist, so a piece is complete only
 * once `refresh()` has run over it.
 */
#include "features/calendar/CalendarFlyout.h"

#include "features/calendar/Agenda.h"
#include "features/calendar/CalendarRows.h"
#include "features/calendar/CalendarService.h"
#include "flyout/ClockFormat.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutRows.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/MinutesStepper.h"
#include "flyout/PlacementLog.h"
#include "platform/CalendarApp.h"
#include "platform/DateFormats.h"
#include "store/AppStore.h"
#include "store/model/FlyoutSize.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>
#include <QTimeZone>
#include <QVBoxLayout>

namespace pellorin {

namespace {

// These three limits are tied to the caps 8, 4 and 6 in `layoutSignature`. Today's list starts to
// scroll at 8, so going from 7 to 8 must change the signature, while 8 to 9 need not. Raise a
// limit without its cap and the crossing goes unnoticed, leaving the old pieces in place.
constexpr int kTodayScrollsFrom = 8;
// The cap for tomorrow is one more than this: the fourth event brings the caption, and a fifth
// only changes its text.
constexpr int kTomorrowRows = 3;
constexpr int kCalendarsScrollFrom = 6;

// The names become part of the signature, so they have to differ from one another.
QString calendarAccessName(CalendarAccess access)
{
    switch (access) {
    case CalendarAccess::allowed:
        return QStringLiteral("allowed");
    case CalendarAccess::notAsked:
        return QStringLiteral("notAsked");
    case CalendarAccess::refused:
        break;
    }
    return QStringLiteral("refused");
}

qint64 minutesSinceReference(const QDateTime& moment)
{
    // The division drops the seconds: 10:07:42 counts as 10:07. `refresh()` turns the number back
    // into a moment from the same reference, so both must stay equal.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference.msecsTo(moment) / 60000;
}

// Wrapped text in the system font at a flyout size, in primary or muted ink of the look it
// is drawn in.
class CalendarLabel final : public kit::EnvironmentSized<QWidget> {
public:
    CalendarLabel(QString text, double size, bool muted) : text_(std::move(text)), size_(size), muted_(muted)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setAccessibleName(text_);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // The rectangle is made far taller than any text here, so that only the width decides
        // where lines break. Rounding up keeps the last line from losing a fraction of a pixel.
        return qCeil(QFontMetricsF(font()).boundingRect(QRectF(0, 0, w, 10000), Qt::TextWordWrap, text_).height());
    }
    // Before the first layout the width is 0, which would wrap at every word; 200 stands in until
    // then.
    QSize sizeHint() const override { return {200, heightForWidth(width() > 0 ? width() : 200)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const DockPalette palette = kit::palette(this);
        painter.setFont(font());
        painter.setPen(!muted_ ? palette.ink()
                       : palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.68, 0.74))
                                          : kit::lightInk(0.66));
        painter.drawText(rect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
    }

private:
    QFont font() const { return kit::systemFont(kit::scaled(this, size_)); }

    QString text_;
    double size_;
    bool muted_;
};

// The caption under tomorrow's first rows: "and 2 more".
QString moreText(qsizetype tomorrowCount)
{
    // With five events tomorrow and three rows shown this gives "and 2 more". Callers use it only
    // above the row limit, else the number would be zero or negative. The translation is looked up
    // under CalendarFlyout, as a free function has no context of its own.
    return CalendarFlyout::tr("and %1 more").arg(tomorrowCount - kTomorrowRows);
}

// `content` on a row surface, padded `vertical` at top and bottom.
FlyoutRowCard* onRowCard(QWidget* content, double vertical)
{
    // Made without a parent: the layout it is added to next takes it over, and `content` in turn
    // becomes its child.
    auto* surface = new FlyoutRowCard;
    surface->setTracksHover(false);
    auto* layout = new QVBoxLayout(surface);
    const int pad = qRound(vertical);
    layout->setContentsMargins(0, pad, 0, pad);
    layout->addWidget(content);
    return surface;
}

} // namespace

QString CalendarFlyout::layoutSignature(CalendarAccess access, bool hasLoaded, const QList<AgendaEvent>& events,
                                        const QList<AgendaCalendar>& calendars, const std::set<QString>& hidden,
                                        qint64 minute)
{
    // Neither of these states looks at events, so an empty agenda will do and nothing is filtered
    // or sorted.
    if (access != CalendarAccess::allowed || !hasLoaded)
        return layoutSignature(access, hasLoaded, Agenda({}, {}, {}), calendars);
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return layoutSignature(access, hasLoaded, Agenda(events, hidden, reference.addSecs(minute * 60)), calendars);
}

QString CalendarFlyout::layoutSignature(CalendarAccess access, bool hasLoaded, const Agenda& agenda,
                                        const QList<AgendaCalendar>& calendars)
{
    if (access != CalendarAccess::allowed)
        return QStringLiteral("access:") + calendarAccessName(access);
    if (!hasLoaded)
        return QStringLiteral("loading");
    QString head;
    // The featured event and its location are included because the hero grows by a line for a
    // location. With nothing left today, it is the line about tomorrow that adds height, so that
    // is recorded instead.
    if (const auto next = agenda.next())
        head = next->id + QLatin1Char('|') + (next->location ? QStringLiteral("true") : QStringLiteral("false"));
    else
        head = QStringLiteral("none|") + (agenda.tomorrowFirst() ? QStringLiteral("true") : QStringLiteral("false"));
    // Event "a" with a location, three events today, six tomorrow and two calendars give
    // "a|true/3/4/2". Counts above a cap read the same, so more events there do not resize the
    // panel.
    return QStringList{head, QString::number(std::min<qsizetype>(agenda.today.size(), 8)),
                       QString::number(std::min<qsizetype>(agenda.tomorrow.size(), 4)),
                       QString::number(std::min<qsizetype>(calendars.size(), 6))}
        .join(QLatin1Char('/'));
}

CalendarFlyout::CalendarFlyout(AppStore& store, CalendarService& service, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , service_(service)
    , content_(new QWidget)
    , column_(new QVBoxLayout(content_))
    , header_(new FlyoutHeader(tr("Up Next")))
{
    // Set here and not in the initialiser list: it needs `content_`, and members are initialised
    // in the order of their declaration, where `card_` comes first.
    card_ = new FlyoutCard(scaledWidth(store.state().appearance.flyoutSize, width), content_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(header_);

    auto* footer = new QWidget;
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the caption all spare width and so keeps the link at the trailing edge.
    footerRow->addWidget(new FlyoutCaption(tr("Read on this computer. Nothing leaves it.")), 1);
    auto* open = new FlyoutLinkButton(tr("Open Calendar"));
    connect(open, &QAbstractButton::clicked, this, [] { openCalendarApp(); });
    footerRow->addWidget(open, 0, Qt::AlignBaseline);
    column_->addWidget(footer);

    connect(&store_, &AppStore::changed, this, &CalendarFlyout::refresh);
    connect(&service_, &CalendarService::changed, this, &CalendarFlyout::refresh);
    // Comes last because the first build inserts its part at index 1, between the header and
    // footer added above.
    refresh();
}

CalendarFlyout::~CalendarFlyout()
{
    // Needed besides `hideEvent`: once this destructor has run, a hide sent by the base class no
    // longer reaches the override here, and the service would go on counting the flyout as open.
    service_.setFlyoutOpen(false);
}

bool CalendarFlyout::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        card_->setBodyWidth(scaledWidth(kit::flyoutSize(this), width));
        // The pieces take spacings, margins and scroll heights from the scale at the time they are
        // made. Emptying the key forces new ones even though the agenda, and so the signature, may
        // be the same.
        builtKey_.clear();
        refresh();
    }
    return QWidget::event(event);
}

void CalendarFlyout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    service_.start();
    service_.setFlyoutOpen(true);
    service_.refresh(false);
}

void CalendarFlyout::hideEvent(QHideEvent* event)
{
    service_.setFlyoutOpen(false);
    QWidget::hideEvent(event);
}

void CalendarFlyout::rebuild()
{
    // The old pieces may be running the click that led here: they go once it returns.
    if (middle_) {
        // `deleteLater` leaves the old part alive until control is back in the event loop, so it
        // is hidden and taken out of the column now; otherwise old and new would share the space
        // for a moment.
        middle_->hide();
        column_->removeWidget(middle_);
        middle_->deleteLater();
    }
    // These point into the part just given up. `refresh()` reads null as "no such piece", and a
    // row left in `calendarRows_` would be updated after its deletion.
    hero_ = nullptr;
    today_ = nullptr;
    tomorrow_ = nullptr;
    todayTitle_ = nullptr;
    tomorrowTitle_ = nullptr;
    tomorrowMore_ = nullptr;
    calendarRows_.clear();
    middle_ = new QWidget;
    auto* column = new QVBoxLayout(middle_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(kit::scaled(this, 10)));

    if (service_.access() != CalendarAccess::allowed) {
        const bool refused = service_.access() == CalendarAccess::refused;
        auto* row = new FlyoutRowCard;
        row->setTracksHover(false);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(qRound(kit::scaled(this, 12)), qRound(kit::scaled(this, 10)),
                                 qRound(kit::scaled(this, 12)), qRound(kit::scaled(this, 10)));
        line->setSpacing(qRound(kit::scaled(this, 10)));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(qRound(kit::scaled(this, 3)));
        texts->addWidget(new CalendarLabel(tr("See your next event"), 13, false));
        texts->addWidget(new CalendarLabel(
            refused ? tr("Calendar access is off for Pellorin: its calendar folder cannot be read. Fix the folder's "
                         "permissions, then come back.")
                    : tr("Pellorin reads today's and tomorrow's events to show what is next. It never changes them."),
            11, true));
        line->addLayout(texts, 1);
        auto* button = new FlyoutButton(refused ? tr("Show in Folder") : tr("Allow"), {}, true, true);
        button->setObjectName(QStringLiteral("calendarAccessButton"));
        logPlacement(button, QStringLiteral("calendar access"));
        connect(button, &QAbstractButton::clicked, this, [this] { service_.requestAccess(); });
        addButton(line, button, 0, Qt::AlignVCenter);
        column->addWidget(row);
    } else if (!service_.hasLoaded()) {
        auto* wait = new FlyoutCaption(tr("Reading your calendars\u2026"));
        wait->setMinimumHeight(qRound(kit::scaled(this, 40)));
        column->addWidget(wait);
    } else {
        const Agenda agenda =
            service_.agenda(store_.state().calendar.hiddenCalendarIDs, store_.clock()().toQDateTime());
        hero_ = new CalendarHero;
        column->addWidget(hero_);
        if (!agenda.today.isEmpty()) {
            todayTitle_ = new CalendarSectionTitle(tr("Today"), int(agenda.today.size()));
            column->addWidget(todayTitle_);
            today_ = new CalendarAgendaRows;
            // The column gets either the rows themselves or a scrolling view around them. `today_`
            // points to the rows in both cases, so `refresh()` need not know which it is. The 210
            // equals seven rows of 30.
            QWidget* list = today_;
            if (agenda.today.size() >= kTodayScrollsFrom)
                list = new FlyoutScrollList(kit::scaled(this, 210), today_);
            column->addWidget(onRowCard(list, kit::scaled(this, 4)));
        }
        if (!agenda.tomorrow.isEmpty()) {
            tomorrowTitle_ = new CalendarSectionTitle(tr("Tomorrow"), int(agenda.tomorrow.size()));
            column->addWidget(tomorrowTitle_);
            tomorrow_ = new CalendarAgendaRows;
            column->addWidget(onRowCard(tomorrow_, kit::scaled(this, 4)));
            if (agenda.tomorrow.size() > kTomorrowRows) {
                tomorrowMore_ = new FlyoutCaption(moreText(agenda.tomorrow.size()));
                column->addWidget(tomorrowMore_);
            }
        }
        if (!service_.calendars().isEmpty()) {
            column->addWidget(new CalendarSectionTitle(tr("Calendars"), std::nullopt));
            auto* list = new QWidget;
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(qRound(kit::scaled(this, 4)));
            for (const AgendaCalendar& calendar : service_.calendars()) {
                // Copied for the click action, which outlives the loop and its reference to the
                // calendar.
                const QString id = calendar.id;
                // Made as shown and without a source; `refresh()` sets the real state right after
                // the rebuild, before the row is painted.
                auto* row = new CalendarToggleRow(calendar, true, false,
                                                  [this, id] { store_.toggleHiddenCalendar(id); });
                logPlacement(row, QStringLiteral("calendar row %1").arg(calendarRows_.size()));
                calendarRows_.append(row);
                rows->addWidget(row);
            }
            // Five rows of 32 and four gaps of 4, so 176 at scale 1; further rows are reached by
            // scrolling.
            if (service_.calendars().size() >= kCalendarsScrollFrom)
                column->addWidget(new FlyoutScrollList(kit::scaled(this, 32) * 5 + kit::scaled(this, 4) * 4, list));
            else
                column->addWidget(list);
        }
    }
    column_->insertWidget(1, middle_);
    // Shown at once, so the panel measured right after counts the new pieces.
    if (content_->isVisible())
        middle_->show();
}

void CalendarFlyout::refresh()
{
    const QDateTime now = store_.clock()().toQDateTime();
    const auto& hidden = store_.state().calendar.hiddenCalendarIDs;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // One agenda for the whole refresh: the service sorts it once per change of its inputs.
    const Agenda agenda = service_.agenda(hidden, now, zone);
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    // The signature is judged at the whole minute, so 10:07:42 gives the same one as 10:07:00 and
    // ticks within a minute cannot ask for a relayout through the clock alone. The pieces below
    // get the exact moment.
    const QString signature = layoutSignature(service_.access(), service_.hasLoaded(),
                                              agenda.at(reference.addSecs(minutesSinceReference(now) * 60)),
                                              service_.calendars());
    QStringList calendarIDs;
    for (const AgendaCalendar& calendar : service_.calendars())
        calendarIDs.append(calendar.id);
    // The ids go into the key but not into the signature. Swapping one calendar for another keeps
    // the count and thus the panel's size, yet needs new rows, since each row's click action holds
    // its calendar's id.
    const QString key = signature + QLatin1Char('#') + calendarIDs.join(QLatin1Char('\n'));
    column_->setSpacing(qRound(kit::scaled(this, 10)));
    if (key != builtKey_) {
        rebuild();
        builtKey_ = key;
        // The card places its content itself: tell the layouts above that its height changed.
        if (isVisible()) {
            card_->updateGeometry();
            updateGeometry();
        }
    }
    // A signature is never empty, so an empty `signature_` means the first pass, made by the
    // constructor. No relayout is asked for then, as the panel has nothing measured to correct.
    if (signature != signature_) {
        const bool first = signature_.isEmpty();
        signature_ = signature;
        if (!first)
            emit needsRelayout();
    }
    header_->setTrailing(shortDayDateString(now, DateFormats::timeLocale(), zone));
    // The hero exists exactly when access is allowed and the calendars have loaded, so without it
    // there is no agenda piece to fill.
    if (!hero_)
        return;
    const HourStyle style = store_.state().clock.hourStyle;
    hero_->setAgenda(agenda, style);
    const auto next = agenda.next();
    // Above the caps of the signature the pieces stay; their counts follow here.
    if (todayTitle_)
        todayTitle_->setCount(int(agenda.today.size()));
    if (tomorrowTitle_)
        tomorrowTitle_->setCount(int(agenda.tomorrow.size()));
    if (tomorrowMore_)
        tomorrowMore_->setText(moreText(agenda.tomorrow.size()));
    if (today_)
        today_->setRows(agenda.today, next ? std::optional(next->id) : std::nullopt, agenda.now, style);
    // A length of -1 means the whole list: two events are passed as they are, five are cut to the
    // first three.
    if (tomorrow_)
        tomorrow_->setRows(agenda.tomorrow.mid(0, agenda.tomorrow.size() > kTomorrowRows ? kTomorrowRows : -1),
                           std::nullopt, agenda.now, style);
    // Names of sources are worth showing only if they tell calendars apart, so the distinct ones
    // are counted: three calendars of one source show none.
    QSet<QString> sources;
    for (const AgendaCalendar& calendar : service_.calendars())
        sources.insert(calendar.source);
    // Rows are matched by id and not by position, so each gets the state of the calendar its click
    // action toggles.
    for (CalendarToggleRow* row : std::as_const(calendarRows_))
        for (const AgendaCalendar& calendar : service_.calendars())
            if (calendar.id == row->calendar().id)
                row->setState(calendar, !hidden.contains(calendar.id), sources.size() > 1);
}

} // namespace pellorin
