/*
 * Keeps the arrow's place and the shown flag, signals only real changes, and lets a view look
 * these values up through its parents.
 */
#include "flyout/FlyoutChrome.h"

#include "flyout/FlyoutChromeHost.h"

namespace pellorin {

void FlyoutChrome::setArrowOffset(double offset)
{
    if (offset == arrowOffset_)
        return;
    // Stored before the signal, since the card's slot reads the value back through
    // FlyoutEnvironment.
    arrowOffset_ = offset;
    emit arrowChanged();
}

void FlyoutChrome::setArrowEdge(DockEdge edge)
{
    if (edge == arrowEdge_)
        return;
    arrowEdge_ = edge;
    emit arrowChanged();
}

void FlyoutChrome::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    emit shownChanged(shown);
}

FlyoutEnvironment FlyoutEnvironment::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* host = qobject_cast<const FlyoutChromeHost*>(w)) {
            const FlyoutChrome& chrome = host->chrome();
            return {chrome.arrowOffset(), chrome.arrowEdge(), chrome.shown()};
        }
    }
    // Here shown is true, unlike in a fresh FlyoutChrome.
    return {};
}

} // namespace pellorin
