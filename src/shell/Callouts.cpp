/*
 * Builds the two callout views and returns them as plain QWidgets, so callers need no concrete
 * view class.
 */
#include "shell/Callouts.h"

#include "dock/HydrationCalloutHost.h"
#include "features/focus/CalloutHostView.h"
#include "features/hydration/HydrationCallout.h"

#include <QWidget>

namespace pellorin {

QWidget* makeTaskCallout(AppStore& store, CalloutPresence& presence, DockEdge edge, double scale, QWidget* parent)
{
    return new CalloutHostView(store, presence, edge, scale, parent);
}

QWidget* makeHydrationCallout(AppStore& store, DockEdge edge, double scale, QWidget* parent)
{
    // The host gets a factory instead of a finished callout, and passes it the notch edge and the
    // parent.
    return new HydrationCalloutHost(
        store, edge, scale, [](DockEdge notchEdge, QWidget* host) { return new HydrationCallout(notchEdge, host); }, parent);
}

} // namespace pellorin
