#pragma once

#include "store/model/FlyoutKind.h"

namespace pellorin {

// What the start-up, the command line and the hooks ask of the dock window.
class DockActionsSink {
public:
    virtual ~DockActionsSink() = default;

    // Opens the kind's flyout beside its card, or closes it when open.
    virtual void toggleFlyout(FlyoutKind kind) = 0;
    // Closes every open flyout.
    virtual void dismissAllFlyouts() = 0;
    // Slides a hidden dock back onto its edge.
    virtual void reveal() = 0;
    // Slides the dock off its edge and shows the notch.
    virtual void hide() = 0;
    // Shows the hover preview of the newest clip.
    virtual void previewNewestClip() = 0;
};

} // namespace pellorin
