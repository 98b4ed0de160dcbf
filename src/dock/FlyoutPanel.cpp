/*
 * Sets up a floating panel whose window accepts keyboard focus.
 */
#include "dock/FlyoutPanel.h"

namespace pellorin {

// `unmanaged` keeps its default, false, so the window manager stacks this panel.
FlyoutPanel::FlyoutPanel(QWidget* content)
    : FloatingPanel(content, Behaviour{X11Window::Type::utility, true})
{
}

} // namespace pellorin
