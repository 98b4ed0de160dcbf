/*
 * Builds an occurrence's id from the item identifier and its start, so that two occurrences of one
 * item starting at different moments get different ids.
 */
#include "features/calendar/model/AgendaEvent.h"

#include <QTimeZone>

#include <charconv>
#include <cmath>

namespace pellorin {

QString agendaEventID(const QString& itemIdentifier, const QDateTime& start)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const double seconds = start.isValid() ? double(reference.msecsTo(start)) / 1000.0 : -63114076800.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    // Made in one piece: an agenda makes one per event of its days.
    const QLatin1String text(buffer, result.ptr - buffer);
    // std::to_chars writes a whole number without a point, so 0 comes out as "0" and gets ".0",
    // while "0.5" is left as it is.
    const QLatin1String fraction(text.contains(QLatin1Char('.')) ? "" : ".0");
    QString id;
    id.reserve(itemIdentifier.size() + 1 + text.size() + fraction.size());
    return id.append(itemIdentifier).append(QLatin1Char('|')).append(text).append(fraction);
}

} // namespace pellorin
