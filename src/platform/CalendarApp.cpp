#include "platform/CalendarApp.h"

#undef signals
#include <gio/gio.h>
#define signals Q_SIGNALS

namespace pellorin {

bool openCalendarApp()
{
    GAppInfo* app = g_app_info_get_default_for_type("text/calendar", FALSE);
    if (!app)
        return false;
    GError* error = nullptr;
    const bool started = g_app_info_launch(app, nullptr, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(app);
    return started;
}

} // namespace pellorin
