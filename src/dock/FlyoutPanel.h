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

    // Where the content and its whole transparent margin stand, in global coordinates: the
    // window is this frame kept on the screen (cut where the margin would leave it), the
    // content at the same place inside it. Null until the owner places the panel.
    QRect placedFrame() const { return placedFrame_; }
    void setPlacedFrame(const QRect& frame) { placedFrame_ = frame; }

private:
    QRect placedFrame_;
};

} // namespace pellorin
