/*
 * Turns a battery reading into translated text: `statusLine` prefers a remaining time from
 * `durationText` and falls back to `statusWord`, which the accessibility label also uses.
 */
#include "features/status/model/BatteryState.h"

#include <QCoreApplication>

namespace pellorin {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("BatteryState", text);
}

} // namespace

std::optional<QString> BatteryState::durationText(std::optional<std::int64_t> minutes)
{
    if (!minutes || *minutes < 1)
        return std::nullopt;
    if (*minutes < 60)
        return tr("%1m").arg(*minutes);
    const std::int64_t hours = *minutes / 60;
    const std::int64_t rest = *minutes % 60;
    if (rest == 0)
        return tr("%1h").arg(hours);
    // The minutes are padded to two digits: 65 gives 1 hour and 5 minutes, shown as "1h 05m".
    return tr("%1h %2m").arg(hours).arg(rest, 2, 10, QLatin1Char('0'));
}

QString BatteryState::statusWord(const BatteryState& state)
{
    if (!state.isPresent)
        return tr("No battery");
    // The order of the tests matters: charging wins even at 100 per cent, and "Charged" must be
    // tested before the plain plugged-in case, which would otherwise hide it.
    if (state.isCharging)
        return tr("Charging");
    if (state.isPluggedIn && state.percentage > 99)
        return tr("Charged");
    if (state.isPluggedIn)
        return tr("Plugged in");
    return tr("On battery");
}

QString BatteryState::statusLine(const BatteryState& state)
{
    if (!state.isPresent)
        return tr("This computer runs on the wall");
    // An absent time or one below a minute yields no duration, so the status word is shown
    // instead.
    if (const std::optional<QString> duration = durationText(state.minutesRemaining))
        return state.isCharging ? tr("%1 to full").arg(*duration) : tr("%1 left").arg(*duration);
    return statusWord(state);
}

QString BatteryState::accessibilityText(const BatteryState& state)
{
    return tr("Battery %1 per cent, %2").arg(state.percentage).arg(statusWord(state));
}

} // namespace pellorin
