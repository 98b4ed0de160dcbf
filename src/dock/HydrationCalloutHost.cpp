/*
 * Puts scale, typeface and theme on itself before building the callout as its child, then places
 * the callout and sizes itself around it. Later theme changes from the store come in through
 * followLook().
 */
#include "dock/HydrationCalloutHost.h"

#include "dock/ViewEnvironment.h"
#include "store/AppStore.h"

namespace pellorin {

HydrationCalloutHost::HydrationCalloutHost(AppStore& store, DockEdge edge, double scale,
                                           const CalloutFactory& callout, QWidget* parent)
    : QWidget(parent), store_(store), edge_(edge)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // The callout is made inside the dock's scale and typeface.
    ViewEnvironment::setDockScale(this, scale);
    ViewEnvironment::setDockFont(this, store_.state().appearance.dockFont);
    followLook();
    // Without a factory, or when it returns null, the host stays empty.
    callout_ = callout ? callout(edge, this) : nullptr;
    connect(&store_, &AppStore::resolvedThemeChanged, this, &HydrationCalloutHost::followLook);
    if (callout_) {
        callout_->move(padding, padding);
        callout_->resize(callout_->sizeHint());
    }
    resize(sizeHint());
}

QSize HydrationCalloutHost::sizeHint() const
{
    const QSize inner = callout_ ? callout_->sizeHint() : QSize(0, 0);
    // A callout of 200 by 80 gives 328 by 208; without one, 128 by 128 remains.
    return inner + QSize(2 * padding, 2 * padding);
}

void HydrationCalloutHost::followLook()
{
    ViewEnvironment::setDockTheme(this, store_.resolvedTheme());
}

} // namespace pellorin
