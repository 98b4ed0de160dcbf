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
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return itemIdentifier + QLatin1Char('|') + text;
}

} // namespace pellorin
