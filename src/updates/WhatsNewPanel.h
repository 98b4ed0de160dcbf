#pragma once

#include "updates/RaisedPanel.h"

namespace pellorin {

// The window of What's New: Esc and Return both close it once it is key.
class WhatsNewPanel final : public RaisedPanel {
    Q_OBJECT

public:
    using RaisedPanel::RaisedPanel;
};

} // namespace pellorin
