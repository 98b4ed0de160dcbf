#pragma once

#include <functional>
#include <optional>

namespace pellorin {

// Where the computer is, for "Use My Location": one lookup at a time-of-asking, with the
// asking for access (and any wait for it) the source's own business. The weather service
// holds one; none means the location cannot be had on this computer.
class WeatherLocationSource {
public:
    struct Fix {
        double latitude = 0;
        double longitude = 0;
    };

    virtual ~WeatherLocationSource() = default;

    // Looks the computer's position up once and calls `done` exactly once on the main thread,
    // with the fix or with none when it cannot be had (refused, unavailable, no answer).
    virtual void locate(std::function<void(std::optional<Fix>)> done) = 0;
};

} // namespace pellorin
