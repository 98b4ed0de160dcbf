#include "shell/Callouts.h"

#include "dock/HydrationCalloutHost.h"
#include "features/focus/CalloutHostView.h"

#include <QWidget>

namespace pellorin {

QWidget* makeTaskCallout(AppStore& store, CalloutPresence& presence, DockEdge edge, QWidget* parent)
{
    return new CalloutHostView(store, presence, edge, parent);
}

QWidget* makeHydrationCallout(AppStore& store, DockEdge edge, QWidget* parent)
{
    // The hydration callout's bubble comes with the hydration feature; until then the host
    // holds none.
    return new HydrationCalloutHost(store, edge, {}, parent);
}

} // namespace pellorin
