#pragma once

#include "features/weather/WeatherLocationSource.h"

namespace pellorin {

// The weather's "Use My Location" over the computer's location service: one fix, or none
// with the service's reason left to the weather's own sentence. The service is reached only
// when a location is asked for.
class SystemLocationSource final : public WeatherLocationSource {
public:
    void locate(std::function<void(std::optional<Fix>)> done) override;
};

} // namespace pellorin
