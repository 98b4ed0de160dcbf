/*
 * Draws the calendar card and decides when its content has to be worked out again. State changes,
 * the service's signal, a new zone or locale and the card being shown all lead to refresh(), which
 * returns early while the last result still holds. Otherwise it calls reading(), which picks
 * between a sample, a message, a clear day and an event, and stores the outcome in reading_.
 * paintContent() lays out what reading_ holds without asking the service. made_ and eventPhases_
 * are the caches behind refresh(), and a change of the service has to drop both first.
 */
#include "features/calendar/CalendarWidget.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/RightClick.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "features/calendar/Agenda.h"
#include "features/calendar/CalendarService.h"
#include "features/calendar/CalendarText.h"
#include "flyout/ClockFormat.h"
#include "flyout/FittedText.h"
#include "flyout/FlyoutKit.h"
#include "flyout/MarqueeText.h"
#include "flyout/RollingText.h"
#include "platform/LocalTime.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdint>

namespace pellorin {

namespace {

// Both are in unscaled units; paintContent() multiplies them by the dock scale.
constexpr double kInset = 20;
constexpr double kFlexMinimum = 8;

// The ink of the symbols, the foot line and the title of tomorrow's event.
QColor calendarTertiary(const DockPalette& palette)
{
    return palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.4, 0.45)) : kit::lightInk(0.35);
}

// The first moment after `now` a whole number of minutes from `mark` (both milliseconds
// since the epoch).
std::int64_t calendarNextMinuteFrom(std::int64_t now, std::int64_t mark)
{
    constexpr std::int64_t minute = 60000;
    // The second modulo brings the phase into 0 to 59999 for a negative mark too, since % keeps
    // the sign of its left operand.
    const std::int64_t phase = (mark % minute + minute) % minute;
    // With now 125000 and a phase of 30000 the remainder is 35000, which gives 150000. A now that
    // lies exactly on the mark gives the moment a full minute later, so the result is always
    // greater than now.
    return now - ((now - phase) % minute + minute) % minute + minute;
}

} // namespace

QString agendaClockText(const QDateTime& moment, HourStyle style, const QTimeZone& zone)
{
    if (!uses12Hour(style))
        return posixDateString(moment, QStringLiteral("HH:mm"), zone);
    // The figures and the AM/PM marker are formatted apart, so the figures come first and a plain
    // space stands between them.
    return posixDateString(moment, QStringLiteral("h:mm"), zone) + QLatin1Char(' ') +
           posixDateString(moment, QStringLiteral("a"), zone);
}

CalendarWidget::CalendarWidget(AppStore& store, CalendarService* service, std::function<void()> onTap,
                               QWidget* parent)
    : DockCardView(DockCard::calendar, Surface::slab, parent)
    , store_(store)
    , service_(service)
    , leadIn_(new RollingText(this, kCalendarFigureResponse, kCalendarFigureDamping))
{
    setOnTap(onTap);
    // The move comes after setOnTap() has been given the same function; the other way round, the
    // plain click could be handed an emptied one.
    new RightClick(this, std::move(onTap));
    // The hidden calendars, the hour style, and the time the next event is counted to.
    followState(store_, this,
                [](const AppStore& s) {
                    // The tuple's types are spelled out so that the settings go out as a reference
                    // into the store's state; std::make_tuple would copy the set of hidden ids.
                    return std::tuple<const CalendarSettings&, HourStyle, Date>(
                        s.state().calendar, s.state().clock.hourStyle, s.lastTick());
                },
                &CalendarWidget::refresh);
    if (service_)
        connect(service_, &CalendarService::changed, this, [this] {
            // Both caches go before refresh() runs: with made_ kept it could return early with the
            // old events, and eventPhases_ would time the next change by events that may be gone.
            made_.reset();
            eventPhases_.reset();
            refresh();
        });
    // A new card takes the zone and locale as they are now; a change of either reaches it.
    LocalTime::shared().attach(this, [this] { refresh(); });
    // Gives currentReading() and the accessible name their content before the card is first shown.
    refresh();
}

CalendarWidget::Reading CalendarWidget::eventReading(const AgendaEvent& event, int laterCount, const QDateTime& now,
                                                     HourStyle style, const QTimeZone& zone,
                                                     const QString& locale)
{
    Reading reading;
    reading.kind = Reading::Kind::event;
    reading.event = event;
    // Half open: at its start the event is under way, at its end it no longer is.
    const bool ongoing = event.start <= now && now < event.end;
    if (ongoing) {
        reading.leadIn = tr("Now");
    } else {
        // Up to 59 the lead-in counts minutes, from 60 on it is the clock time of the start. A
        // count of 0 or less is raised to 1, so "In 0 min" never shows.
        const qint64 minutes = minutesRoundedUp(now, event.start);
        reading.leadIn = minutes <= 59 ? tr("In %1 min").arg(std::max<qint64>(minutes, 1))
                                       : agendaClockText(event.start, style, zone);
    }
    reading.range = agendaRangeString(event, style, false, locale, zone);
    if (laterCount >= 1)
        reading.foot = tr("+%1 more today").arg(laterCount);
    // The lead-in reworded for the middle of a sentence: "In 12 min" becomes "in 12 min", and
    // "15:30" becomes "at 15:30".
    QString when;
    if (ongoing)
        when = tr("now");
    else if (reading.leadIn.startsWith(QStringLiteral("In ")))
        when = reading.leadIn.toLower();
    else
        when = tr("at %1").arg(reading.leadIn);
    const QString spokenRange = agendaRangeString(event, style, true, locale, zone);
    // The three-argument arg() replaces its placeholders in one pass, so a title that itself
    // contains "%2" stays as it is; chained calls would fill it in.
    reading.spoken = tr("Up next: %1, %2, %3").arg(event.title, when, spokenRange);
    reading.logged = QStringLiteral("Up next: (event), %1, %2").arg(when, spokenRange);
    if (reading.foot) {
        reading.spoken += QStringLiteral(". ") + *reading.foot;
        reading.logged += QStringLiteral(". ") + *reading.foot;
    }
    return reading;
}

// The order of the checks matters. The sample comes before service is dereferenced, and access and
// loading come before the agenda, so an empty agenda counts as a clear day only once the service
// has loaded.
CalendarWidget::Reading CalendarWidget::reading(const AppStore& store, const CalendarService* service, bool preview,
                                                const QTimeZone& zone, const QString& locale)
{
    const QDateTime now = store.clock()().toQDateTime();
    const HourStyle style = store.state().clock.hourStyle;
    if (preview || !service) {
        AgendaEvent sample;
        sample.id = QStringLiteral("sample");
        sample.title = tr("Design review");
        // The sample starts 12.5 minutes from now and lasts 2700 s, or 45 minutes; the count of 2
        // passed below makes its foot "+2 more today".
        sample.start = now.addSecs(750);
        sample.end = now.addSecs(3450);
        sample.calendarID = QStringLiteral("sample");
        sample.calendarTitle = tr("Work");
        return eventReading(sample, 2, now, style, zone, locale);
    }
    // kind keeps its default, message, through the two early returns below.
    Reading reading;
    if (service->access() != CalendarAccess::allowed) {
        reading.symbol = QStringLiteral("calendar.badge.exclamationmark");
        reading.title = tr("Allow calendar access");
        reading.spoken = tr("Up Next. Allow calendar access to see your next event.");
        reading.logged = reading.spoken;
        return reading;
    }
    if (!service->hasLoaded()) {
        reading.symbol = QStringLiteral("calendar");
        reading.title = tr("Up Next");
        reading.spoken = reading.title;
        reading.logged = reading.spoken;
        return reading;
    }
    const Agenda agenda = service->agenda(store.state().calendar.hiddenCalendarIDs, now, zone);
    if (const auto next = agenda.next())
        return eventReading(*next, agenda.laterCount(), now, style, zone, locale);
    reading.kind = Reading::Kind::clear;
    // Today's list can hold events that next() does not offer. One timed event among them gives
    // "Nothing else today"; all-day events alone still give "Nothing on today".
    const bool anyTimed = std::any_of(agenda.today.begin(), agenda.today.end(),
                                      [](const AgendaEvent& e) { return !e.isAllDay; });
    reading.title = anyTimed ? tr("Nothing else today") : tr("Nothing on today");
    reading.spoken = reading.title;
    reading.logged = reading.spoken;
    if (const auto first = agenda.tomorrowFirst()) {
        const QString when = first->isAllDay ? tr("Tomorrow")
                                             : tr("Tomorrow %1").arg(agendaClockText(first->start, style, zone));
        reading.tomorrow = std::pair(when, first->title);
        reading.spoken = reading.title + QStringLiteral(". ") + when + QStringLiteral(": ") + first->title;
        // The title is left out here, as in eventReading(), since this text goes to the debug log.
        reading.logged = reading.title + QStringLiteral(". ") + when + QStringLiteral(": (event)");
    }
    return reading;
}

// Works out the reading when the stored one may no longer hold, and repaints only if the new one
// differs.
void CalendarWidget::refresh()
{
    const LocalTime& local = LocalTime::shared();
    const bool preview = ViewEnvironment::of(this).widgetPreview;
    const CalendarSettings& settings = store_.state().calendar;
    const HourStyle style = store_.state().clock.hourStyle;
    // A reading holds from made_->from up to, but not including, made_->until. The lower bound
    // matters when the clock is set back: a time before the span makes the reading anew.
    const std::int64_t now = store_.clock()().millisecondsSinceEpoch();
    // The preview's sample starts and ends at moments that move with the clock: made afresh.
    if (made_ && !preview && !made_->preview && made_->settings == settings && made_->style == style
        && made_->localRevision == local.revision() && now >= made_->from && now < made_->until)
        return;
    // The texts change with the minute (the day starts on one) and, for an event starting or
    // ending at some second, a whole number of minutes from it ("In 12 min", "Now").
    if (!eventPhases_) {
        // The list is stored even when it stays empty, so the events are not searched again until
        // the service changes.
        eventPhases_.emplace();
        if (service_) {
            for (const AgendaEvent& event : service_->events()) {
                if (event.isAllDay)
                    continue;
                for (const QDateTime& moment : {event.start, event.end}) {
                    // A start at 10:00:30 gives 30000. Phase 0 is left out because the whole
                    // minute is taken into account below in any case.
                    if (const std::int64_t phase = moment.toMSecsSinceEpoch() % 60000; phase != 0)
                        eventPhases_->push_back(phase);
                }
            }
            // std::unique drops only neighbouring duplicates, so the phases have to be sorted
            // first.
            std::sort(eventPhases_->begin(), eventPhases_->end());
            eventPhases_->erase(std::unique(eventPhases_->begin(), eventPhases_->end()), eventPhases_->end());
        }
    }
    // At 10:00:10 with a phase of 30000 the whole minute gives 10:01:00 and the phase 10:00:30;
    // the earlier one ends the span.
    std::int64_t until = calendarNextMinuteFrom(now, 0);
    if (!preview) {
        for (const std::int64_t phase : *eventPhases_)
            until = std::min(until, calendarNextMinuteFrom(now, phase));
    }
    // Stored before the comparison below, so a reading that comes out the same still opens a new
    // span and is not worked out again at each call.
    made_ = Made{settings, style, local.revision(), preview, now, until};
    ++readingsMade_;
    Reading next = reading(store_, service_, preview, local.zone(), local.locale());
    if (next == reading_)
        return;
    // Both values look at the old reading, so they are taken before the move replaces it.
    const bool said = reading_.spoken != next.spoken;
    const bool wasEvent = reading_.kind == Reading::Kind::event;
    reading_ = std::move(next);
    // Coming from a message or a clear day there is no earlier lead-in on the card to roll from,
    // so the flag is false then, as it is in the preview.
    if (reading_.kind == Reading::Kind::event)
        leadIn_->setText(reading_.leadIn, wasEvent && !preview);
    setAccessibleName(reading_.spoken);
    // Tied to the spoken text, so a reading that differs only in the event's colour, say, adds no
    // line to the log.
    if (said && service_ && !preview)
        debugLog(QStringLiteral("calendar card: ") + reading_.logged);
    update();
}

void CalendarWidget::showEvent(QShowEvent* event)
{
    DockCardView::showEvent(event);
    // The card starts the service only when it is shown, and a preview does not start it at all.
    if (service_ && !ViewEnvironment::of(this).widgetPreview) {
        service_->start();
        service_->refresh(false);
    }
    refresh();
}

void CalendarWidget::paintContent(QPainter& painter, const QRectF& card)
{
    const double s = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const QColor ink = palette.ink();
    const QColor secondary = kit::secondaryInk(palette);
    const QColor tertiary = calendarTertiary(palette);
    const DockFont face = ViewEnvironment::of(this).dockFont;
    const QRectF content = card.adjusted(kInset * s, kInset * s, -kInset * s, -kInset * s);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QFont titleFont = kit::systemFont(22 * s);
    // Draws the symbol in the top left corner and returns its side, from which the caller works
    // out where its rows begin.
    const auto symbolRow = [&](const QString& symbol) {
        const double side = 30 * s;
        // The empty source rectangle stands for the whole pixmap, whatever its size in device
        // pixels.
        painter.drawPixmap(QRectF(content.left(), content.top(), side, side),
                           symbolPixmap(symbol, QSizeF(side, side), tertiary, devicePixelRatioF()),
                           QRectF());
        return side;
    };
    // Places the rows top to bottom with flexible spaces sharing what is left.
    const auto flexOf = [&](double fixed, int flexCount) {
        // At scale 1, a content height of 200 with 140 of fixed rows and two spaces gives 30 each.
        // The minimum keeps the rows apart when they leave too little room.
        return std::max(kFlexMinimum * s, (content.height() - fixed) / flexCount);
    };

    switch (reading_.kind) {
    case Reading::Kind::event: {
        const QFont leadFont = cachedDockFont(face, 18 * s);
        const QFont rangeFont = cachedDockFont(face, 16 * s);
        const QFont footFont = kit::systemFont(14 * s);
        // At least as tall as the capsule, so that capsule and lead-in can both be centred in the
        // row.
        const double rowHeight = std::max(18 * s, QFontMetricsF(leadFont).height());
        const auto titleLines = calendarTextLines(reading_.event.title, titleFont, content.width(), 2);
        // Counts the lines really made: a title of one line leaves the height of the second to the
        // flexible spaces.
        const double titleHeight = QFontMetricsF(titleFont).lineSpacing() * titleLines.size();
        const double rangeHeight = QFontMetricsF(rangeFont).height();
        const double footHeight = QFontMetricsF(footFont).height();
        // The sum has to match the steps y takes below, the gap of 4 included, or the foot line
        // would not end at the content's bottom edge.
        const double flex = flexOf(rowHeight + titleHeight + 4 * s + rangeHeight + footHeight, 2);
        double y = content.top();
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(content.left(), y + (rowHeight - 18 * s) / 2, 6 * s, 18 * s), 3 * s, 3 * s);
        // fromRgb() ignores the alpha bits and gives an opaque colour, which a value such as
        // 0x1C79FF needs.
        painter.fillPath(capsule, QColor::fromRgb(reading_.event.colorHex));
        const double leadLeft = content.left() + 14 * s;
        const QRectF leadRect(leadLeft, y, content.right() - leadLeft, rowHeight);
        // During the roll RollingText draws the figures at full size, clipped to the row because
        // they travel half a line's height. At rest the plain line is drawn, which can shrink to
        // fit.
        if (leadIn_->isMoving()) {
            // Counting up: the new figures rise from below.
            const QFontMetricsF leadMetrics(leadFont);
            painter.save();
            painter.setClipRect(leadRect);
            // The y passed is a baseline: in a row 24 high, a font 20 high with an ascent of 16 is
            // drawn at y + 2 + 16.
            leadIn_->paint(painter,
                           QPointF(leadLeft, y + (rowHeight - leadMetrics.height()) / 2 + leadMetrics.ascent()),
                           leadFont, ink, -kCalendarFigureTravel * leadMetrics.height());
            painter.restore();
        } else {
            drawShrinkingLine(painter, leadRect, reading_.leadIn, leadFont, ink, 0.7);
        }
        y += rowHeight + flex;
        painter.setFont(titleFont);
        painter.setPen(ink);
        for (const QString& line : titleLines) {
            painter.drawText(QRectF(content.left(), y, content.width(), QFontMetricsF(titleFont).lineSpacing()),
                             Qt::AlignLeft | Qt::AlignVCenter, line);
            y += QFontMetricsF(titleFont).lineSpacing();
        }
        y += 4 * s;
        drawShrinkingLine(painter, QRectF(content.left(), y, content.width(), rangeHeight), reading_.range, rangeFont,
                          secondary, 0.7);
        y += rangeHeight + flex;
        painter.setFont(footFont);
        painter.setPen(tertiary);
        // The foot's height is reserved with or without a text, so the lines above do not move
        // when the last later event goes.
        painter.drawText(QRectF(content.left(), y, content.width(), footHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         reading_.foot.value_or(QStringLiteral(" ")));
        break;
    }
    case Reading::Kind::clear:
    case Reading::Kind::message: {
        const bool clear = reading_.kind == Reading::Kind::clear;
        const double symbolSide = symbolRow(clear ? QStringLiteral("calendar") : reading_.symbol);
        // The card's own sentence shows whole: smaller, or on a third line, rather than cut.
        const kit::FittedText title = kit::fitWholeText(reading_.title, titleFont, content.width(), 2);
        const QStringList& lines = title.lines;
        const double lineHeight = QFontMetricsF(title.font).lineSpacing();
        const QFont whenFont = cachedDockFont(face, 14 * s);
        const QFont smallFont = kit::systemFont(14 * s);
        const double tomorrowHeight = reading_.tomorrow && clear
                                          ? QFontMetricsF(whenFont).height() + QFontMetricsF(smallFont).height()
                                          : 0;
        const int flexCount = clear ? 2 : 1;
        // A clear day counts two spaces even without an event tomorrow, which leaves its title
        // between the symbol and the bottom edge. A message has one space, so its text ends at the
        // bottom.
        const double flex = clear ? flexOf(symbolSide + lines.size() * lineHeight + tomorrowHeight, 2)
                                  : flexOf(symbolSide + lines.size() * lineHeight, flexCount);
        double y = content.top() + symbolSide + flex;
        painter.setFont(title.font);
        painter.setPen(secondary);
        for (const QString& line : lines) {
            painter.drawText(QRectF(content.left(), y, content.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             line);
            y += lineHeight;
        }
        if (clear && reading_.tomorrow) {
            y += flex;
            const double whenHeight = QFontMetricsF(whenFont).height();
            drawShrinkingLine(painter, QRectF(content.left(), y, content.width(), whenHeight), reading_.tomorrow->first,
                              whenFont, secondary, 0.7);
            y += whenHeight;
            painter.setFont(smallFont);
            painter.setPen(tertiary);
            painter.drawText(QRectF(content.left(), y, content.width(), QFontMetricsF(smallFont).height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(smallFont).elidedText(reading_.tomorrow->second, Qt::ElideRight,
                                                                 content.width()));
        }
        break;
    }
    }
}

} // namespace pellorin
