/*
 * Creates the single event object on the first call to shared().
 */
#include "app/AppEvents.h"

namespace pellorin {

AppEvents& AppEvents::shared()
{
    static AppEvents events;
    return events;
}

} // namespace pellorin
