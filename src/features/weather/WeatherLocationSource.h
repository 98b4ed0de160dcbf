#pragma once

#include "platform/LocationAccess.h"

#include <QObject>

#include <functional>
#include <optional>

namespace pellorin {

// Where the computer is, for "Use My Location": whether the program may ask (its standing),
// asking for that permission, and one lookup at a time-of-asking. The weather service holds
// one; none means the location cannot be had on this computer.
class WeatherLocationSource : public QObject {
    Q_OBJECT

public:
    using Standing = LocationAccess::Standing;

    struct Fix {
        double latitude = 0;
        double longitude = 0;
    };

    ~WeatherLocationSource() override = default;

    virtual Standing standing() = 0;
    // Asks for the permission: the desktop may ask the user (not asked yet), or its location
    // settings open (refused); the answer comes as a change of the standing. Calls `ended`
    // exactly once on the main thread, later, when the asking is over, whatever its answer.
    virtual void request(std::function<void()> ended) = 0;
    // Looks the computer's position up once and calls `done` exactly once on the main thread,
    // with the fix or with none when it cannot be had (refused, unavailable, no answer).
    virtual void locate(std::function<void(std::optional<Fix>)> done) = 0;

signals:
    // The standing changed (on the main thread).
    void standingChanged();
};

} // namespace pellorin
