/*
 * Works out the figures, colours and texts the hydration views draw, keeping nothing between
 * calls. A level becomes an urgency, which goes into pulse() and countdownColor(); the views snap
 * the clock with pulseMoment() before pulse(), and the breath it gives sets the colour's opacity.
 */
#include "features/hydration/HydrationReadings.h"

#include "dock/AccentColors.h"
#include "dock/DockPalette.h"
#include "dock/TimerText.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellorin::HydrationReadings {

namespace {

// Unix seconds of 1 January 2001 00:00:00 UTC.
constexpr double kReferenceEpoch = 978307200;
constexpr double kUrgentShare = 0.15;
constexpr double kOverduePeriod = 0.8;
constexpr double kComingPeriod = 3.2;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kLightInk = 0x16181C;
constexpr std::uint32_t kAlertRed = 0xFF453A;
constexpr std::uint32_t kCyan = 0x00E1FF;
constexpr std::uint32_t kOrange = 0xFF8A4C;
constexpr std::uint32_t kBlue = 0x1B79FF;
constexpr std::uint32_t kRed = 0xE0242B;

QColor blend(std::uint32_t from, std::uint32_t to, double t, double alpha = 1)
{
    return QColor::fromRgbF(static_cast<float>(colorChannelBlend(16, from, to, t)),
                            static_cast<float>(colorChannelBlend(8, from, to, t)),
                            static_cast<float>(colorChannelBlend(0, from, to, t)), static_cast<float>(alpha));
}

// Qt finds a translation by this context as well as by the text, so a changed context would leave
// the English shown.
QString tr(const char* text)
{
    return QCoreApplication::translate("HydrationFlyout", text);
}

} // namespace

double referenceSeconds(Date instant)
{
    return instant.secondsSinceEpoch() - kReferenceEpoch;
}

double urgency(double level)
{
    // A level of 0.06 gives 1 - 0.06 / 0.15 = 0.6; at exactly 0.15 both branches give 0, so the
    // urgency starts without a jump.
    return level < kUrgentShare ? 1 - level / kUrgentShare : 0;
}

double pulse(double urgency, Date now, Date dueDate)
{
    if (urgency == 0)
        return 0;
    const double x = now.secondsSince(dueDate);
    // x is 0 at the due moment, where either period gives 0.5, so the change of pace does not make
    // the breath jump.
    const double period = x >= 0 ? kOverduePeriod : kComingPeriod;
    return (std::sin(2 * std::numbers::pi * x / period) + 1) / 2;
}

Date pulseMoment(Date at, Date dueDate)
{
    const double step = kPulseStepMs / 1000.0;
    // With steps of 0.05 s, 0.12 s past due is 2.4 steps, rounded to 2: the due moment plus 0.10
    // s.
    return dueDate.addingSeconds(std::round(at.secondsSince(dueDate) / step) * step);
}

QString countdownText(Date now, Date dueDate)
{
    const TimerText text = timerText(std::max(dueDate.secondsSince(now), 0.0));
    return text.minutes + QLatin1Char(':') + text.seconds;
}

QColor countdownColor(bool darkLook, double urgency, double pulse)
{
    const double t = std::clamp(urgency, 0.0, 1.0);
    // Urgency 0.6 at pulse 1 gives an opacity of 0.5 + 0.3 = 0.8.
    return blend(darkLook ? kWhite : kLightInk, kAlertRed, t, std::clamp(0.5 + 0.5 * urgency * pulse, 0.0, 1.0));
}

QColor waterTopColor(double warmth)
{
    return blend(kCyan, kOrange, std::clamp(warmth, 0.0, 1.0));
}

QColor waterBottomColor(double warmth)
{
    return blend(kBlue, kRed, std::clamp(warmth, 0.0, 1.0));
}

QString hoverCountText(std::int64_t count)
{
    if (count == 1)
        return tr("1 drink");
    if (count == 0)
        return tr("nothing yet");
    return QString::number(count) + tr(" drinks");
}

QString barHelpText(std::int64_t count, bool isToday, const QString& formattedDay)
{
    QString text;
    if (count == 1)
        text = tr("1 drink ");
    else if (count == 0)
        text = tr("Nothing logged ");
    else
        text = QString::number(count) + tr(" drinks ");
    // The first part already ends in a space, so the day is joined on directly.
    return text + (isToday ? tr("today") : tr("on ") + formattedDay);
}

QString averageText(double average)
{
    return QString::number(average, 'f', 1);
}

QString streakUnit(std::int64_t streak)
{
    return streak == 1 ? tr("day") : tr("days");
}

QString todayText(std::int64_t drinks)
{
    return QString::number(drinks) + tr(" today");
}

} // namespace pellorin::HydrationReadings
