/*
 * Formats system figures as short text. Uptime and percentages are made finite and non-negative
 * before becoming whole numbers, and `used` builds on `bytes` so that both amounts follow the same
 * unit and rounding rules.
 */
#include "features/status/model/SystemFormat.h"

#include "store/coding/WholeNumber.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace pellorin::SystemFormat {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("SystemFormat", text);
}

} // namespace

QString uptime(double seconds)
{
    // Not-a-number is caught first because `std::max` would pass it on to the integer cast. As an
    // example, 273,600 s is 3 whole days with 4 hours left over: "Up 3 d 4 h".
    const std::int64_t s = std::isnan(seconds) ? 0 : static_cast<std::int64_t>(std::max(seconds, 0.0));
    const std::int64_t hoursOfDay = s / 3600 % 24;
    const std::int64_t minutesOfHour = s / 60 % 60;
    if (s >= 86'400)
        return tr("Up %1 d %2 h").arg(s / 86'400).arg(hoursOfDay);
    if (s >= 3600)
        return tr("Up %1 h %2 m").arg(s / 3600).arg(minutesOfHour);
    return tr("Up %1 m").arg(minutesOfHour);
}

QString percent(double share)
{
    const double clamped = std::isnan(share) ? 0 : std::clamp(share, 0.0, 1.0);
    return QStringLiteral("%1%").arg(roundedWhole(clamped * 100));
}

Bytes bytes(std::uint64_t count, bool base1024)
{
    const double base = base1024 ? 1024 : 1000;
    double value = static_cast<double>(count) / (base1024 ? 1073741824.0 : 1e9);
    QString unit = QStringLiteral("GB");
    // The switch to TB comes slightly early, at 990 GB in base 1000 and 1013.76 in base 1024.
    if (value >= 0.99 * base) {
        value /= base;
        unit = QStringLiteral("TB");
    }
    QString figure;
    if (value < 10) {
        // Below 10 one decimal is kept unless it is zero: 9.5 stays "9.5", but 2.0 becomes "2".
        const double tenths = static_cast<double>(roundedWhole(value * 10)) / 10;
        figure = tenths == std::floor(tenths) ? QString::number(static_cast<std::int64_t>(tenths))
                                              : QString::number(tenths, 'f', 1);
    } else {
        figure = QString::number(roundedWhole(value));
    }
    return {figure, unit};
}

QString used(std::uint64_t usedCount, std::uint64_t total, bool base1024)
{
    const Bytes a = bytes(usedCount, base1024);
    const Bytes b = bytes(total, base1024);
    // The first unit is left out only when both match.
    const QString first = a.unit == b.unit ? a.figure : a.text();
    return tr("%1 of %2").arg(first, b.text());
}

} // namespace pellorin::SystemFormat
