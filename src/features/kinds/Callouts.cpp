#include "features/kinds/Callouts.h"

#include "dock/HydrationCalloutHost.h"

#include <QWidget>

namespace pellorin {

namespace {

// The margin a callout keeps around its bubble.
constexpr int kPadding = 64;

} // namespace

QWidget* makeTaskCallout(AppStore&, CalloutPresence&, DockEdge, QWidget* parent)
{
    // The task callout's bubble comes with the focus feature; until then the callout is its
    // margin alone.
    auto* callout = new QWidget(parent);
    callout->setAttribute(Qt::WA_NoSystemBackground);
    callout->resize(2 * kPadding, 2 * kPadding);
    return callout;
}

QWidget* makeHydrationCallout(AppStore& store, DockEdge edge, QWidget* parent)
{
    // The hydration callout's bubble comes with the hydration feature; until then the host
    // holds none.
    return new HydrationCalloutHost(store, edge, {}, parent);
}

} // namespace pellorin
