/*
 * Passes the weather's location calls on to a LocationAccess, which access() picks and starts to
 * follow on the first call of any of them.
 */
#include "features/weather/SystemLocationSource.h"

namespace pellorin {

SystemLocationSource::SystemLocationSource(LocationAccess* access) : access_(access) {}

LocationAccess& SystemLocationSource::access()
{
    if (!access_)
        access_ = &LocationAccess::shared();
    // Connected once only: a second connection would announce each change of standing twice.
    if (!following_) {
        following_ = true;
        connect(access_, &LocationAccess::standingChanged, this, &WeatherLocationSource::standingChanged);
    }
    return *access_;
}

WeatherLocationSource::Standing SystemLocationSource::standing()
{
    return access().standing();
}

void SystemLocationSource::request(std::function<void()> ended)
{
    access().request(std::move(ended));
}

void SystemLocationSource::locate(std::function<void(std::optional<Fix>)> done)
{
    // A fix without coordinates becomes an empty optional, so `done` is told of failure too.
    access().locate([done = std::move(done)](const LocationFix& fix) {
        if (!fix.coordinates) {
            done(std::nullopt);
            return;
        }
        done(Fix{fix.coordinates->latitude, fix.coordinates->longitude});
    });
}

} // namespace pellorin
