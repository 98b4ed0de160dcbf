#include "features/weather/SystemLocationSource.h"

#include "platform/LocationAccess.h"

namespace pellorin {

void SystemLocationSource::locate(std::function<void(std::optional<Fix>)> done)
{
    LocationAccess::shared().locate([done = std::move(done)](const LocationFix& fix) {
        if (!fix.coordinates) {
            done(std::nullopt);
            return;
        }
        done(Fix{fix.coordinates->latitude, fix.coordinates->longitude});
    });
}

} // namespace pellorin
