#pragma once

#include "dock/FloatingPanel.h"

namespace pellorin {

// The panel of a flyout: unlike the other panels it takes the keyboard focus when its
// owner activates it or the user clicks it, so that its text fields take typing and Esc
// reaches it.
class FlyoutPanel : public FloatingPanel {
    Q_OBJECT

public:
    explicit FlyoutPanel(QWidget* content);
};

} // namespace pellorin
