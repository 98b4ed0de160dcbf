#pragma once

#include "features/weather/WeatherLocationSource.h"

namespace pellorin {

// The weather's "Use My Location" over the computer's location service (LocationAccess): one
// fix, or none with the service's reason left to the weather's own sentence. The service is
// reached only once a location is asked for.
class SystemLocationSource final : public WeatherLocationSource {
    Q_OBJECT

public:
    // Over `access`; none: the program's shared one, made on first use.
    explicit SystemLocationSource(LocationAccess* access = nullptr);

    Standing standing() override;
    void request(std::function<void()> ended) override;
    void locate(std::function<void(std::optional<Fix>)> done) override;

private:
    LocationAccess& access();

    LocationAccess* access_ = nullptr;
    bool following_ = false;
};

} // namespace pellorin
