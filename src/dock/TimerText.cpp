#include "dock/TimerText.h"

#include <QCoreApplication>

#include <cmath>

namespace pellorin {

namespace {

constexpr int longestTimer = 99 * 60 + 59;

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

TimerText timerText(double seconds)
{
    // Clamped while still a double, so that no value reaches the int conversion out of range.
    const double whole = std::ceil(seconds);
    int total = 0;
    if (whole >= longestTimer)
        total = longestTimer;
    else if (whole > 0)
        total = static_cast<int>(whole);
    return {twoDigits(total / 60), twoDigits(total % 60)};
}

QString lengthText(std::int64_t seconds)
{
    if (seconds <= 0)
        return QStringLiteral("0m");
    if (seconds % 60 == 0)
        return QCoreApplication::translate("lengthText", "%1m", "a whole number of minutes").arg(seconds / 60);
    const TimerText text = timerText(static_cast<double>(seconds));
    return text.minutes + QLatin1Char(':') + text.seconds;
}

} // namespace pellorin
