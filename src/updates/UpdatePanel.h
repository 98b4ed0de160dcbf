#pragma once

#include "updates/RaisedPanel.h"

namespace pellorin {

// The window of the update panel: Esc runs onCancel (Later), Return onDefault (Install now).
class UpdatePanel final : public RaisedPanel {
    Q_OBJECT

public:
    using RaisedPanel::RaisedPanel;
};

} // namespace pellorin
