/*
 * Builds the failure for an unreadable answer and words any failure as a translated message, in
 * which being offline takes precedence over the description.
 */
#include "features/weather/WeatherFailure.h"

#include <QCoreApplication>

namespace pellorin {

WeatherFailure unreadableWeatherAnswer()
{
    return {.offline = false,
            .description = QCoreApplication::translate("WeatherService", "The answer of the weather service could not be read.")};
}

QString weatherProblemText(const WeatherFailure& failure, const QString& action)
{
    if (failure.offline)
        return QCoreApplication::translate("WeatherService",
                                           "Could not %1: this computer looks to be offline. It will try again on its own.")
            .arg(action);
    // A description of "Timed out" and one of "Timed out." both end in one full stop; an empty one
    // gets none, and the final trim drops the space left before it.
    QString description = failure.description.trimmed();
    if (!description.isEmpty() && !description.endsWith(QLatin1Char('.')))
        description += QLatin1Char('.');
    return QCoreApplication::translate("WeatherService", "Could not %1. %2").arg(action, description).trimmed();
}

} // namespace pellorin
