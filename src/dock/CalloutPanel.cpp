/*
 * Builds a FloatingPanel of the dock window type around the content.
 */
#include "dock/CalloutPanel.h"

namespace pellorin {

CalloutPanel::CalloutPanel(QWidget* content)
    : FloatingPanel(content, Behaviour{X11Window::Type::dock, false, true})
{
}

} // namespace pellorin
