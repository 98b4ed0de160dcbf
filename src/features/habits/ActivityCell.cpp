/*
 * Turns a day's count of finished tasks into a level, a level into a colour for the theme, and a
 * day into the text shown for it. The functions keep no state between calls. Tooltips and dayLabel
 * both format dates through formattedDay, so a day reads the same in either place.
 */
#include "features/habits/ActivityCell.h"

#include "dock/DockPalette.h"
#include "platform/DateFormats.h"
#include "store/model/DayKey.h"

#include <QCoreApplication>

namespace pellorin {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ActivityCell", text);
}

} // namespace

int ActivityCell::level(std::int64_t count)
{
    if (count <= 0)
        return 0;
    if (count == 1)
        return 1;
    if (count == 2)
        return 2;
    if (count <= 4)
        return 3;
    return 4;
}

QColor ActivityCell::levelColor(int level, DockTheme theme)
{
    const DockPalette palette(theme);
    const QColor grey = palette.isDark() ? QColor(161, 161, 161) : QColor(154, 160, 170);
    QColor color;
    if (level <= 0)
        return palette.track();
    if (level == 1) {
        color = grey;
        color.setAlphaF(0.5F);
    } else if (level == 2) {
        color = grey;
    } else {
        color = palette.ink();
        // The ink's own alpha is scaled, not replaced as for the grey above, so an ink that is
        // already translucent still comes out fainter at level 3 than at 4.
        if (level == 3)
            color.setAlphaF(color.alphaF() * 0.75F);
    }
    return color;
}

QColor ActivityCell::emptyRingColor(DockTheme theme)
{
    const DockPalette palette(theme);
    QColor color = palette.isDark() ? QColor(Qt::white) : DockPalette::lightInkColor();
    color.setAlphaF(palette.isDark() ? 0.3F : 0.22F);
    return color;
}

QString ActivityCell::formattedDay(Date day)
{
    return DateFormats::formatTemplate(day.toQDateTime(), QStringLiteral("EEE d MMM"),
                                       dayKeyCalendar().timeZone());
}

QString ActivityCell::helpText(Date day, std::int64_t count)
{
    QString lead;
    // The day is appended directly, so a translated lead has to keep its trailing space.
    if (count == 0)
        lead = tr("Nothing finished on ");
    else if (count == 1)
        lead = tr("1 finished on ");
    else
        lead = QString::number(count) + tr(" finished on ");
    return lead + formattedDay(day);
}

QString dayLabel(Date day, Date today)
{
    if (day == today)
        return QCoreApplication::translate("HabitsFlyout", "Today");
    // Stepping by calendar day rather than by 24 hours still lands on the start of yesterday when
    // a clock change makes the day 23 or 25 hours long.
    const std::optional<Date> yesterday = dayKeyCalendar().addingDays(today, -1);
    if (yesterday && day == *yesterday)
        return QCoreApplication::translate("HabitsFlyout", "Yesterday");
    return ActivityCell::formattedDay(day);
}

} // namespace pellorin
