#include "platform/CalendarApp.h"

#include "platform/LazyLibrary.h"

#undef signals
#include <gio/gio.h>
#define signals Q_SIGNALS

namespace pellorin {

namespace {

// GIO's functions this needs. GIO is loaded the first time they are asked for, so that a dock
// which never opens a calendar application does not map GIO and GObject.
struct Gio {
    decltype(&g_app_info_get_default_for_type) defaultForType = nullptr;
    decltype(&g_app_info_launch) launch = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    decltype(&g_object_unref) unref = nullptr;
};

const Gio* gio()
{
    static Gio functions;
    static LazyLibrary library({{QStringLiteral("gio-2.0"), 0}},
        {
            {"g_app_info_get_default_for_type", &functions.defaultForType},
            {"g_app_info_launch", &functions.launch},
            {"g_error_free", &functions.freeError},
            {"g_object_unref", &functions.unref},
        });
    return library.load() ? &functions : nullptr;
}

} // namespace

bool openCalendarApp()
{
    const Gio* const functions = gio();
    if (!functions)
        return false;
    GAppInfo* app = functions->defaultForType("text/calendar", FALSE);
    if (!app)
        return false;
    GError* error = nullptr;
    const bool started = functions->launch(app, nullptr, nullptr, &error);
    if (error)
        functions->freeError(error);
    functions->unref(app);
    return started;
}

} // namespace pellorin
