#pragma once

#include <QString>

namespace pellorin {

// Why a weather request came to nothing: whether the computer looks to be offline (no host
// found, a time-out, a dropped connection, a failed network session), and otherwise a plain
// description of what went wrong.
struct WeatherFailure {
    bool offline = false;
    QString description{};

    bool operator==(const WeatherFailure&) const = default;
};

// An answer that came but could not be read: undecodable, or not what the service sends.
WeatherFailure unreadableWeatherAnswer();

// The one sentence the weather feature shows for a failure of `action` ("get the weather",
// "look that place up").
QString weatherProblemText(const WeatherFailure& failure, const QString& action);

} // namespace pellorin
