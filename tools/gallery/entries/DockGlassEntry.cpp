/*
 * Shows a DockGlass of fixed size whose darkness is set from the dock theme on each environment
 * change and each show, so it also fits the theme when no change event came before the first show.
 */
#include "GalleryEntry.h"

#include "dock/DockGlass.h"
#include "dock/DockPalette.h"
#include "dock/ViewEnvironment.h"

namespace {

// The dock's material, in the look's own darkness.
class GlassSample : public pellorin::DockGlass {
public:
    GlassSample() : DockGlass(true, 18)
    {
        setFixedSize(120, 220);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == pellorin::ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::Show)
            setDark(pellorin::DockPalette(pellorin::ViewEnvironment::of(this).dockTheme).isDark());
        return DockGlass::event(event);
    }
};

} // namespace

PELLORIN_GALLERY_ENTRY(dockGlass, {"dock-glass", "dock", [] { return std::make_unique<GlassSample>(); }});
