#include "shell/Callouts.h"

#include "dock/HydrationCalloutHost.h"
#include "features/focus/CalloutHostView.h"
#include "features/hydration/HydrationCallout.h"

#include <QWidget>

namespace pellorin {

QWidget* makeTaskCallout(AppStore& store, CalloutPresence& presence, DockEdge edge, QWidget* parent)
{
    return new CalloutHostView(store, presence, edge, parent);
}

QWidget* makeHydrationCallout(AppStore& store, DockEdge edge, QWidget* parent)
{
    return new HydrationCalloutHost(
        store, edge, [](DockEdge notchEdge, QWidget* host) { return new HydrationCallout(notchEdge, host); }, parent);
}

} // namespace pellorin
