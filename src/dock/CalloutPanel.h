#pragma once

#include "dock/FloatingPanel.h"

namespace pellorin {

// The panel of the task and hydration callouts and of the edge notch: never takes the
// keyboard focus and, like the dock, stands wherever its owner puts it, at the screen's
// edge or beyond it.
class CalloutPanel : public FloatingPanel {
    Q_OBJECT

public:
    explicit CalloutPanel(QWidget* content);
};

} // namespace pellorin
